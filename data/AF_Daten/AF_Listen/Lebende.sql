SELECT a.PN, a.FName, a.VName, a.GebDat, a.GebOrt
FROM Ahnen a
WHERE (a.SterDat IS NULL OR TRIM(BOTH ' ' FROM REPLACE(a.SterDat, '.', '')) = '')
  AND CAST(SUBSTRING(a.GebDat FROM 1 FOR 4) AS INTEGER) > AYEAR - :Jahre
  AND a.Punt <> 'ja'
ORDER BY a.GebDat
