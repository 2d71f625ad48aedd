// The standard .NET binary formatter under mono, timed on the profile that bench/save_bench.cpp
// times (five trucks, three environments, the same values). Built as "Assembly-CSharp.exe" so
// that the stream carries the game's library name and has the same bytes as ours.
// Prints key=value lines: bytes, encode_us and decode_us (median of the rounds, µs per call).
//   FormatterBench.exe [ROUNDS] [OUT_FILE]   OUT_FILE: where to leave the serialized bytes
using System;
using System.Collections.Generic;
using System.Diagnostics;
using System.Globalization;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

// The record classes come from tests/interop/Records.cs.
public static class FormatterBench {
    // Same values as Profile() in bench/save_bench.cpp.
    static PlayerDataSerializeable Profile() {
        var p = new PlayerDataSerializeable { PlayerGold = 1500, PlayerCash = 2500,
            CarsList = new List<PlayerCar>(), envioronmentList = new List<PlayerEnvironment>() };
        for (int i = 1; i <= 5; i++)
            p.CarsList.Add(new PlayerCar { ID = i, UnlockPrice = i * 1000, UpgradePrice = 300 * i, UpgradeLevel = i % 3,
                Speed = 0.2f * i, Acceleration = 0.3f * i, Control = 0.4f * i, N2O = 0.5f * i,
                isLocked = i > 1, isFullyUpgraded = false });
        for (int i = 1; i <= 3; i++)
            p.envioronmentList.Add(new PlayerEnvironment { ID = i, UnlockPrice = 5000 * (i - 1), isLocked = i > 1 });
        return p;
    }

    // Median over `rounds` of µs per call; each round runs long enough (~0.2 s) to swamp the timer.
    static double Time(Action op, int rounds) {
        for (int i = 0; i < 2000; i++) op();  // JIT and caches
        int n = 1;
        for (var sw = Stopwatch.StartNew(); ; n *= 2) {
            sw.Restart();
            for (int i = 0; i < n; i++) op();
            if (sw.Elapsed.TotalMilliseconds > 200) break;
        }
        var perCall = new double[rounds];
        for (int r = 0; r < rounds; r++) {
            var sw = Stopwatch.StartNew();
            for (int i = 0; i < n; i++) op();
            perCall[r] = sw.Elapsed.TotalMilliseconds * 1000.0 / n;
        }
        Array.Sort(perCall);
        return perCall[rounds / 2];
    }

    public static int Main(string[] args) {
        int rounds = args.Length > 0 ? int.Parse(args[0], CultureInfo.InvariantCulture) : 5;
        if (rounds < 1) { Console.Error.WriteLine("ROUNDS must be at least 1"); return 2; }
        var formatter = new BinaryFormatter();
        var profile = Profile();
        byte[] bytes;
        using (var ms = new MemoryStream()) { formatter.Serialize(ms, profile); bytes = ms.ToArray(); }
        if (args.Length > 1) File.WriteAllBytes(args[1], bytes);

        // Each call gets a fresh stream, as the game's Save() and Load() do.
        double encode = Time(() => { using (var ms = new MemoryStream()) formatter.Serialize(ms, profile); }, rounds);
        double decode = Time(() => {
            using (var ms = new MemoryStream(bytes)) {
                var p = (PlayerDataSerializeable)formatter.Deserialize(ms);
                if (p.CarsList.Count != 5) throw new InvalidDataException("decoded profile lost its trucks");
            }
        }, rounds);
        var inv = CultureInfo.InvariantCulture;
        Console.WriteLine("bytes=" + bytes.Length);
        Console.WriteLine("encode_us=" + encode.ToString("0.000", inv));
        Console.WriteLine("decode_us=" + decode.ToString("0.000", inv));
        return 0;
    }
}
