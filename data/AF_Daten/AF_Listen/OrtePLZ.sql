SELECT o.Ort, o.Zusatz, o.PLZ, o.Nat, o.Terr
FROM Orte.db o
WHERE o.PLZ LIKE :PLZ
ORDER BY o.Ort, o.Zusatz
