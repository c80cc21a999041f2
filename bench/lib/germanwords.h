#pragma once
// Word lists the synthetic family generator draws from: German family and given names,
// places, occupations, causes of death. Plain data, read-only.

#include <QStringList>

namespace benchgen::words {

const QStringList& familyNames();
const QStringList& maleGivenNames();
const QStringList& femaleGivenNames();
// Place strings as the place fields hold them ("Marburg", "Wetter, Kr. Marburg",
// "D-35037 Marburg").
const QStringList& places();
const QStringList& occupations();
const QStringList& causesOfDeath();
const QStringList& religions();
const QStringList& researchers();
// Short sentences that memos are built from.
const QStringList& memoSentences();
// Source keys used in "Quellen" ("KBMar" -> "$KBMar(T 1850/12)").
const QStringList& sourceKeys();

}  // namespace benchgen::words
