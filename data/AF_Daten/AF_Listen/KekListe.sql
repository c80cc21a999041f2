SELECT k.Kekule, a.PN, a.FName, a.VName, a.GebDat, a.GebOrt, a.SterDat, a.SterOrt
FROM Kekule.db k, Ahnen a
WHERE a.PN = k.PN AND k.Kekule <= :BisNummer
  AND a.Punt <> 'ja'
ORDER BY k.Kekule
