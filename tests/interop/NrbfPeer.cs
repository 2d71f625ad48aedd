// Interop peer for the save-file tests: the standard .NET binary formatter under mono.
// Built as "Assembly-CSharp.exe" so that its classes carry the game's library name.
//   dump FILE             read FILE with BinaryFormatter, print every value (one key=value a line)
//   reserialize IN OUT    read IN and write the same objects to OUT with BinaryFormatter
//   vectors DIR           write the test vectors NAME.Gd and their dumps NAME.txt into DIR
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;
using System.Text;

// Covers the general records that the two files do not use.
[Serializable] public class MixedRecords {
    public object[] objects = { 1, "two", null, null, 3.5, (long)-7, 'x' };
    public string[] strings = { "a", null, "a" };
    public int[] ints = { 1, -1, int.MaxValue };
    public double[] doubles = { 0.25 };
    public object boxed = (short)42;
    public int[][] jagged = { new int[] { 9 }, null };
    public int[,] rect = { { 1, 2 }, { 3, 4 } };
    public MixedRecords self;
    public decimal dec = 1.5m;
    public char ch = '\u00e9';
    public long big = long.MinValue;
    public List<int> numbers = new List<int> { 5 };
}

public static class NrbfPeer {
    static string F(float f) { return "f:" + BitConverter.ToUInt32(BitConverter.GetBytes(f), 0).ToString("x8"); }
    static string B(bool b) { return b ? "true" : "false"; }
    static string S(string s) {
        if (s == null) return "null";
        var sb = new StringBuilder("s:");
        foreach (byte b in Encoding.UTF8.GetBytes(s)) sb.Append(b.ToString("x2"));
        return sb.ToString();
    }

    static void DumpProfile(PlayerDataSerializeable p, TextWriter o) {
        o.WriteLine("root=PlayerDataSerializeable");
        o.WriteLine("PlayerGold=" + p.PlayerGold); o.WriteLine("PlayerCash=" + p.PlayerCash);
        o.WriteLine("Rank=" + p.Rank); o.WriteLine("xpoints=" + p.xpoints);
        // A null list is dumped as an empty one: that is how the game reads it.
        var cars = p.CarsList ?? new List<PlayerCar>();
        o.WriteLine("CarsList.count=" + cars.Count);
        for (int i = 0; i < cars.Count; i++) {
            var c = cars[i]; string k = "CarsList[" + i + "].";
            o.WriteLine(k + "ID=" + c.ID); o.WriteLine(k + "UnlockPrice=" + c.UnlockPrice);
            o.WriteLine(k + "UpgradePrice=" + c.UpgradePrice); o.WriteLine(k + "UpgradeLevel=" + c.UpgradeLevel);
            o.WriteLine(k + "Speed=" + F(c.Speed)); o.WriteLine(k + "Acceleration=" + F(c.Acceleration));
            o.WriteLine(k + "Control=" + F(c.Control)); o.WriteLine(k + "N2O=" + F(c.N2O));
            o.WriteLine(k + "isLocked=" + B(c.isLocked)); o.WriteLine(k + "isFullyUpgraded=" + B(c.isFullyUpgraded));
        }
        var envs = p.envioronmentList ?? new List<PlayerEnvironment>();
        o.WriteLine("envioronmentList.count=" + envs.Count);
        for (int i = 0; i < envs.Count; i++) {
            var e = envs[i]; string k = "envioronmentList[" + i + "].";
            o.WriteLine(k + "ID=" + e.ID); o.WriteLine(k + "UnlockPrice=" + e.UnlockPrice); o.WriteLine(k + "isLocked=" + B(e.isLocked));
        }
        o.WriteLine("CurrentSelectedVehicle=" + p.CurrentSelectedVehicle); o.WriteLine("LastUnlockedVehicle=" + p.LastUnlockedVehicle);
        o.WriteLine("CurrentMode=" + p.CurrentMode); o.WriteLine("CurrentEnvironment=" + p.CurrentEnvironment);
        o.WriteLine("SelectedControl=" + p.SelectedControl); o.WriteLine("isSoundOn=" + B(p.isSoundOn));
        o.WriteLine("isPromoClicked=" + B(p.isPromoClicked));
        o.WriteLine("currentSelectMountainLevel=" + p.currentSelectMountainLevel); o.WriteLine("currentSelectLevel=" + p.currentSelectLevel);
        o.WriteLine("isRateUSDone=" + B(p.isRateUSDone)); o.WriteLine("LastUnlockedLevel=" + p.LastUnlockedLevel);
        o.WriteLine("LastUnlockedMountainLevel=" + p.LastUnlockedMountainLevel); o.WriteLine("BestTime=" + F(p.BestTime));
        o.WriteLine("isNotFirstTime=" + B(p.isNotFirstTime)); o.WriteLine("SensivityValue=" + F(p.SensivityValue));
        o.WriteLine("isHighQuality=" + B(p.isHighQuality));
    }

    static void DumpPromo(PromoDataSrialized p, TextWriter o) {
        o.WriteLine("root=PromoDataSrialized");
        var list = p.PromoListList ?? new List<PromoDataSerializeableScript>();
        o.WriteLine("PromoListList.count=" + list.Count);
        for (int i = 0; i < list.Count; i++) {
            var e = list[i]; string k = "PromoListList[" + i + "].";
            o.WriteLine(k + "Id=" + e.Id); o.WriteLine(k + "gameLink=" + S(e.gameLink)); o.WriteLine(k + "isPromoClicked=" + B(e.isPromoClicked));
        }
    }

    static void Dump(object root, TextWriter o) {
        if (root is PlayerDataSerializeable) DumpProfile((PlayerDataSerializeable)root, o);
        else if (root is PromoDataSrialized) DumpPromo((PromoDataSrialized)root, o);
        else throw new InvalidDataException("unexpected root " + root.GetType());
    }

    static object Load(string path) { using (var f = File.OpenRead(path)) return new BinaryFormatter().Deserialize(f); }

    static void Save(object root, string path) { using (var f = File.Create(path)) new BinaryFormatter().Serialize(f, root); }

    static void Vector(string dir, string name, object root) {
        Save(root, Path.Combine(dir, name + ".Gd"));
        using (var w = new StreamWriter(Path.Combine(dir, name + ".txt"), false, new UTF8Encoding(false))) {
            w.NewLine = "\n";
            Dump(root, w);
        }
    }

    static PlayerCar Car(int i) {
        return new PlayerCar { ID = i, UnlockPrice = i * 1500, UpgradePrice = 200 + i, UpgradeLevel = i % 4,
            Speed = 0.1f * i, Acceleration = 0.5f + i, Control = 1f / (i + 2), N2O = i * 0.25f,
            isLocked = i > 1, isFullyUpgraded = i % 3 == 0 };
    }

    static PlayerDataSerializeable Profile(int cars, int envs) {
        var p = new PlayerDataSerializeable { PlayerGold = 500, PlayerCash = 2000, CarsList = new List<PlayerCar>(),
            envioronmentList = new List<PlayerEnvironment>() };
        for (int i = 1; i <= cars; i++) p.CarsList.Add(Car(i));
        for (int i = 1; i <= envs; i++) p.envioronmentList.Add(new PlayerEnvironment { ID = i, UnlockPrice = 3000 * (i - 1), isLocked = i > 1 });
        return p;
    }

    static PromoDataSrialized Promo(params PromoDataSerializeableScript[] entries) {
        var p = new PromoDataSrialized { PromoListList = new List<PromoDataSerializeableScript>() };
        foreach (var e in entries) p.PromoListList.Add(e);
        return p;
    }

    static void Vectors(string dir) {
        Vector(dir, "profile_below_capacity", Profile(5, 3));     // 8 and 4 slots: a null run and a single null
        Vector(dir, "profile_at_capacity", Profile(4, 4));
        Vector(dir, "profile_empty_lists", Profile(0, 0));
        var nulls = Profile(0, 0); nulls.CarsList = null; nulls.envioronmentList = null;
        Vector(dir, "profile_null_lists", nulls);
        Vector(dir, "profile_long_null_run", Profile(1, 513));   // 1024 slots: a null run past 255

        var x = Profile(0, 0);
        x.PlayerGold = int.MaxValue; x.PlayerCash = int.MinValue; x.Rank = -1; x.xpoints = int.MaxValue;
        x.CurrentSelectedVehicle = int.MinValue; x.SelectedControl = -2; x.isSoundOn = false; x.isPromoClicked = true;
        x.isRateUSDone = true; x.isNotFirstTime = true; x.isHighQuality = true;
        x.BestTime = float.NaN; x.SensivityValue = float.NegativeInfinity;
        float[] odd = { float.PositiveInfinity, float.MaxValue, float.MinValue, float.Epsilon, 1e-40f, -0.0f, float.NaN, -float.Epsilon };
        for (int i = 0; i < odd.Length; i += 4)
            x.CarsList.Add(new PlayerCar { ID = i == 0 ? int.MinValue : int.MaxValue, UnlockPrice = int.MaxValue, UpgradePrice = int.MinValue,
                UpgradeLevel = -1, Speed = odd[i], Acceleration = odd[i + 1], Control = odd[i + 2], N2O = odd[i + 3],
                isLocked = true, isFullyUpgraded = true });
        x.envioronmentList.Add(new PlayerEnvironment { ID = int.MinValue, UnlockPrice = int.MaxValue, isLocked = true });
        Vector(dir, "profile_extremes", x);

        Vector(dir, "promo_three", Promo(
            new PromoDataSerializeableScript { Id = 1, gameLink = "https://play.google.com/store/apps/details?id=com.example.one" },
            new PromoDataSerializeableScript { Id = 2, gameLink = "https://play.google.com/store/apps/details?id=com.example.two" },
            new PromoDataSerializeableScript { Id = 3, gameLink = "https://play.google.com/store/apps/details?id=com.example.three" }));
        string shared = "https://play.google.com/store/apps/details?id=com.example.shared";
        Vector(dir, "promo_shared_and_null", Promo(
            new PromoDataSerializeableScript { Id = 1, gameLink = shared },
            new PromoDataSerializeableScript { Id = 2, gameLink = null, isPromoClicked = true },
            new PromoDataSerializeableScript { Id = 3, gameLink = shared },
            new PromoDataSerializeableScript { Id = int.MaxValue, gameLink = "" },
            new PromoDataSerializeableScript { Id = int.MinValue, gameLink = "caf\u00e9 \u2713 \U0001F69A", isPromoClicked = true }));
        Vector(dir, "promo_at_capacity", Promo(
            new PromoDataSerializeableScript { Id = 1, gameLink = "a" }, new PromoDataSerializeableScript { Id = 2, gameLink = "b" },
            new PromoDataSerializeableScript { Id = 3, gameLink = "c" }, new PromoDataSerializeableScript { Id = 4, gameLink = "d" }));
        Vector(dir, "promo_empty", Promo());

        var m = new MixedRecords(); m.self = m;
        Save(m, Path.Combine(dir, "mixed_records.bin"));
    }

    public static int Main(string[] args) {
        try {
            if (args.Length == 2 && args[0] == "dump") { var o = Console.Out; o.NewLine = "\n"; Dump(Load(args[1]), o); return 0; }
            if (args.Length == 3 && args[0] == "reserialize") { Save(Load(args[1]), args[2]); return 0; }
            if (args.Length == 2 && args[0] == "vectors") { Vectors(args[1]); return 0; }
            Console.Error.WriteLine("usage: dump FILE | reserialize IN OUT | vectors DIR");
            return 2;
        } catch (Exception e) {
            Console.Error.WriteLine(e.ToString());
            return 1;
        }
    }
}
