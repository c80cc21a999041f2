#pragma once
// State of the family book that other subsystems reset.

// The family book's number multiplier, an integer power of ten used to number its
// entries; every database opening resets it to 1.
inline int FamilyBookNumberMultiplier = 1;
