// The saved records as the phone builds declare them: class names, members and their order
// are what the stream binds. Shared by the interop peer and the formatter benchmark.
using System;
using System.Collections.Generic;

[Serializable] public class PlayerCar {
    public int ID; public int UnlockPrice; public int UpgradePrice; public int UpgradeLevel;
    public float Speed; public float Acceleration; public float Control; public float N2O;
    public bool isLocked; public bool isFullyUpgraded;
}

[Serializable] public class PlayerEnvironment { public int ID; public int UnlockPrice; public bool isLocked; }

[Serializable] public class PlayerDataSerializeable {
    public int PlayerGold = 10000; public int PlayerCash = 100000; public int Rank = 1; public int xpoints;
    public List<PlayerCar> CarsList; public List<PlayerEnvironment> envioronmentList;
    public int CurrentSelectedVehicle = 1; public int LastUnlockedVehicle = 1; public int CurrentMode = 1;
    public int CurrentEnvironment = 1; public int SelectedControl; public bool isSoundOn = true; public bool isPromoClicked;
    public int currentSelectMountainLevel = 1; public int currentSelectLevel = 1; public bool isRateUSDone;
    public int LastUnlockedLevel = 1; public int LastUnlockedMountainLevel = 1; public float BestTime = 500000f;
    public bool isNotFirstTime; public float SensivityValue = 1f; public bool isHighQuality;
}

[Serializable] public class PromoDataSerializeableScript { public int Id; public string gameLink; public bool isPromoClicked; }

[Serializable] public class PromoDataSrialized { public List<PromoDataSerializeableScript> PromoListList; }
