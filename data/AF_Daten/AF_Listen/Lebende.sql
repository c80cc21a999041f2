SELECT a.PN, a.FName, a.VName, a.GebDat, a.GebOrt
FROM Ahnen a
WHERE (a.SterDat IS NULL OR TRIM(BOTH ' ' FROM REPLACE(a.SterDat, '.', '')) = '')
  AND (a.SterOrt IS NULL OR TRIM(BOTH ' ' FROM a.SterOrt) = '')
  AND (a.TodesUrs IS NULL OR TRIM(BOTH ' ' FROM a.TodesUrs) = '')
  AND (a.SD IS NULL OR TRIM(BOTH ' ' FROM a.SD) IN ('', 'i', 'l'))
  AND (a.BestDat IS NULL OR TRIM(BOTH ' ' FROM REPLACE(a.BestDat, '.', '')) = '')
  AND (a.BestOrt IS NULL OR TRIM(BOTH ' ' FROM a.BestOrt) = '')
  AND (a.BD IS NULL OR TRIM(BOTH ' ' FROM a.BD) IN ('', 'i'))
  AND CAST(SUBSTRING(a.GebDat FROM 1 FOR 4) AS INTEGER) > AYEAR - :Jahre
  AND a.Punt <> 'ja'
ORDER BY a.GebDat
