/*
 * Supplies the fixed German word lists from which generated family data takes its texts. Each
 * function builds its list on the first call, keeps it until the program ends and returns a
 * reference to that one list, so repeated calls cost no copy and callers can hold the reference.
 * The simulation draws names by random pick and places by random index, which ties its output to
 * the contents and order of the lists: adding, removing or moving an entry can change what a given
 * seed produces. Those lists must also never be empty, since a draw needs at least one entry.
 */
#include "lib/germanwords.h"

namespace benchgen::words {

// The simulation draws from this list only for persons without a known parent; children copy the
// name of their father, or of the mother when the father is unknown. Several entries differ only
// in spelling, such as "Aßmann" and "Assmann", "Öhler" and "Oehler" or "Dörr" and "Dorr", so code
// that folds ß or umlauts will see them as equal while an exact comparison keeps them apart.
// Others hold spaces, a hyphen, an apostrophe or a lower-case first letter, so a name is not
// always one capitalised word.
const QStringList& familyNames() {
    // The literals are narrow strings that Qt converts as UTF-8, so the umlauts survive only if
    // the compiler also stores them as UTF-8.
    static const QStringList list = {
        "Müller", "Schmidt", "Schneider", "Fischer", "Weber", "Meyer", "Wagner", "Becker",
        "Schulz", "Hoffmann", "Schäfer", "Koch", "Bauer", "Richter", "Klein", "Wolf",
        "Schröder", "Neumann", "Schwarz", "Zimmermann", "Braun", "Krüger", "Hofmann",
        "Hartmann", "Lange", "Schmitt", "Werner", "Schmitz", "Krause", "Meier", "Lehmann",
        "Schmid", "Schulze", "Maier", "Köhler", "Herrmann", "König", "Walter", "Mayer",
        "Huber", "Kaiser", "Fuchs", "Peters", "Lang", "Scholz", "Möller", "Weiß", "Jung",
        "Hahn", "Schubert", "Vogel", "Friedrich", "Keller", "Günther", "Frank", "Berger",
        "Winkler", "Roth", "Beck", "Lorenz", "Baumann", "Franke", "Albrecht", "Schuster",
        "Simon", "Ludwig", "Böhm", "Winter", "Kraus", "Martin", "Schumacher", "Krämer",
        "Vogt", "Stein", "Jäger", "Otto", "Sommer", "Groß", "Seidel", "Heinrich", "Brandt",
        "Haas", "Schreiber", "Graf", "Schulte", "Dietrich", "Ziegler", "Kuhn", "Kühn",
        "Pohl", "Engel", "Horn", "Busch", "Bergmann", "Thomas", "Voigt", "Sauer", "Arnold",
        "Wolff", "Pfeiffer", "Ritter", "Muller", "Mumm", "Möhring", "Oehler", "Öhler",
        "Ueberall", "Übel", "Aßmann", "Assmann", "Strauß", "Strauss", "Dörr", "Dorr",
        "Ahrens", "Ärmel", "Aepfel", "Azur", "Ebert", "Eckhardt", "Gerlach", "Götz",
        "Hagemann", "Heß", "Jakob", "Kessler", "Kolb", "Lindner", "Marx", "Michel",
        "Nagel", "Noll", "Ott", "Pauli", "Reuter", "Rühl", "Sander", "Seip", "Stumpf",
        "Thiel", "Trautmann", "Ullrich", "Volz", "Wenzel", "Wiegand", "Zeller", "von Dalwigk",
        "de la Motte", "zur Linden", "Schäffer-Hahn", "McAllister", "d'Orville",
    };
    return list;
}

// A second given name comes from the same list and is dropped when its text equals the first.
// "Andreas" stands here twice, and since the texts are compared and not the positions, drawing
// both entries still gives a single "Andreas".
const QStringList& maleGivenNames() {
    static const QStringList list = {
        "Johann", "Johannes", "Georg", "Heinrich", "Konrad", "Jakob", "Peter", "Caspar",
        "Philipp", "Friedrich", "Wilhelm", "Karl", "Christian", "Andreas", "Adam", "Ludwig",
        "Martin", "Michael", "Nikolaus", "Balthasar", "Melchior", "Hans", "Jost", "Kurt",
        "Ernst", "August", "Hermann", "Otto", "Paul", "Walter", "Werner", "Günter", "Jürgen",
        "Klaus", "Dieter", "Wolfgang", "Thomas", "Stefan", "Andreas", "Lukas", "Jonas",
        "Valentin", "Sebastian", "Matthäus", "Bartholomäus", "Anton", "Franz", "Josef",
        "Eberhard", "Gottfried", "Leonhard", "Lorenz", "Tobias", "Elias", "Daniel", "Henrich",
        "Curt", "Ulrich", "Rüdiger", "Götz",
    };
    return list;
}

// Used for sex 'f' only; the simulation gives persons of sex 'u' no given name, and all others
// draw from the male list. The entries are single words, which matters because the simulation
// joins two given names with a space.
const QStringList& femaleGivenNames() {
    static const QStringList list = {
        "Anna", "Maria", "Elisabeth", "Catharina", "Margaretha", "Barbara", "Christina",
        "Magdalena", "Dorothea", "Sophia", "Eva", "Gertrud", "Agnes", "Ursula", "Martha",
        "Susanna", "Juliane", "Wilhelmine", "Friederike", "Louise", "Caroline", "Henriette",
        "Charlotte", "Johanna", "Auguste", "Emma", "Frieda", "Berta", "Hedwig", "Käthe",
        "Ilse", "Ursel", "Gisela", "Helga", "Ingrid", "Renate", "Monika", "Sabine", "Petra",
        "Julia", "Lena", "Hannah", "Sophie", "Lea", "Marie", "Amalie", "Ottilie", "Kunigunde",
        "Walburga", "Apollonia", "Regina", "Rosina", "Veronika", "Jutta", "Gudrun", "Jördis",
        "Änne", "Ännchen", "Lieselotte", "Elfriede",
    };
    return list;
}

// A person's birthPlace and home are indexes into this list, not texts: 0 is "Marburg" and 1 is
// "Wetter, Kr. Marburg". Whoever renders a simulated person must use the same list in the same
// order, or people end up in other towns. Entries may contain commas, brackets, slashes, a leading
// postal code, "#" or "?", so a place cannot be split at such characters without cutting some of
// them.
const QStringList& places() {
    static const QStringList list = {
        "Marburg", "Wetter, Kr. Marburg", "Gießen", "Kassel", "Fulda", "Frankfurt am Main",
        "Wiesbaden", "Darmstadt", "Hanau", "Wetzlar", "Limburg an der Lahn", "Herborn",
        "Dillenburg", "Biedenkopf", "Frankenberg (Eder)", "Korbach", "Bad Hersfeld",
        "Eschwege", "Witzenhausen", "Homberg (Efze)", "Schwalmstadt", "Alsfeld", "Lauterbach",
        "Schlitz", "Grünberg", "Laubach", "Lich", "Butzbach", "Friedberg (Hessen)",
        "Bad Nauheim", "Büdingen", "Gelnhausen", "Schlüchtern", "Hünfeld", "Rotenburg a. d. Fulda",
        "Melsungen", "Fritzlar", "Wolfhagen", "Hofgeismar", "Bad Arolsen", "Göttingen",
        "Hann. Münden", "Northeim", "Einbeck", "Osterode am Harz", "Goslar", "Wernigerode",
        "Quedlinburg", "Halberstadt", "Magdeburg", "Halle (Saale)", "Leipzig", "Dresden",
        "Chemnitz", "Zwickau", "Plauen", "Erfurt", "Weimar", "Jena", "Gera", "Gotha",
        "Eisenach", "Mühlhausen/Thüringen", "Nordhausen", "Sondershausen", "Arnstadt",
        "Ilmenau", "Suhl", "Meiningen", "Coburg", "Bamberg", "Bayreuth", "Hof", "Kulmbach",
        "Würzburg", "Schweinfurt", "Aschaffenburg", "Nürnberg", "Fürth", "Erlangen",
        "Ansbach", "Regensburg", "Passau", "Landshut", "München", "Augsburg", "Ulm",
        "Stuttgart", "Tübingen", "Heilbronn", "Heidelberg", "Mannheim", "Karlsruhe",
        "Freiburg im Breisgau", "Konstanz", "Speyer", "Worms", "Mainz", "Koblenz", "Trier",
        "Bonn", "Köln", "Düsseldorf", "Essen", "Dortmund", "Münster", "Paderborn",
        "Bielefeld", "Osnabrück", "Bremen", "Hamburg", "Lübeck", "Kiel", "Schwerin",
        "Rostock", "Stralsund", "Greifswald", "Berlin", "Potsdam", "Brandenburg an der Havel",
        "Frankfurt (Oder)", "Cottbus", "Breslau", "Königsberg i. Pr.", "Danzig", "Stettin",
        "Posen", "D-35037 Marburg", "D-35390 Gießen", "Ober-Ramstadt", "Nieder-Weisel",
        "Oberweimar, Kr. Marburg", "Michelbach #Hof", "Gonterskirchen ?", "Öhringen",
        "Überlingen", "Ärzen", "Außernzell", "Straßburg", "Strasburg (Uckermark)",
    };
    return list;
}

// Male and female forms stand side by side, for example "Knecht" and "Magd", and nothing marks
// which is which; a caller that wants the occupation to fit the sex has to sort that out itself.
// Words such as "Bauer", "Müller" and "Wagner" are also in familyNames(), so a text alone does not
// tell which list it came from.
const QStringList& occupations() {
    static const QStringList list = {
        "Ackermann", "Bauer", "Tagelöhner", "Leineweber", "Schneidermeister", "Schuhmacher",
        "Bäcker", "Metzger", "Müller", "Schmied", "Zimmermann", "Maurer", "Schreiner",
        "Wagner", "Küfer", "Gastwirt", "Krämer", "Kaufmann", "Lehrer", "Pfarrer", "Förster",
        "Schultheiß", "Bürgermeister", "Knecht", "Magd", "Hirte", "Fuhrmann", "Strumpfwirker",
        "Gerber", "Sattler", "Drechsler", "Glaser", "Töpfer", "Bergmann", "Hüttenarbeiter",
        "Fabrikarbeiter", "Eisenbahner", "Postbeamter", "Soldat", "Unteroffizier", "Arzt",
        "Apotheker", "Hebamme", "Näherin", "Dienstmagd", "Hausfrau", "Landwirt",
        "Ingenieur", "Kaufmännischer Angestellter", "Elektriker", "Schlosser", "Verkäuferin",
        "Krankenschwester", "Studienrat", "Rentner",
    };
    return list;
}

// Nouns are mixed with lower-case participles such as "ertrunken" and "gefallen", so the case of
// the first letter varies. The list carries no sex, age or period: "Kindbettfieber" can be drawn
// for anybody unless the caller filters.
const QStringList& causesOfDeath() {
    static const QStringList list = {
        "Altersschwäche", "Schwindsucht", "Typhus", "Kindbettfieber", "Blattern",
        "Ruhr", "Cholera", "Brustwassersucht", "Schlagfluss", "Lungenentzündung",
        "Diphtherie", "Scharlach", "Masern", "Keuchhusten", "Krämpfe", "Auszehrung",
        "Unglücksfall", "ertrunken", "gefallen", "Herzschlag", "Krebs", "Herzinfarkt",
        "Schlaganfall", "Grippe", "Entkräftung", "Wassersucht", "Tuberkulose", "Pest",
    };
    return list;
}

// Each entry is a two-letter lower-case code, not a readable name.
const QStringList& religions() {
    static const QStringList list = {"ev", "rk", "lu", "rf", "ak", "jd"};
    return list;
}

// One entry contains a comma and a space, so several of these joined by commas could not be split
// again reliably.
const QStringList& researchers() {
    static const QStringList list = {"HM", "KS", "Weber, W.", "AGF", "Hessenarchiv"};
    return list;
}

// Whole sentences for free text. The backslashes belong to the C++ literal only; the stored text
// has plain double quotes. One sentence also holds "&", "<" and ">" as ordinary characters, so
// output in a markup format has to escape them. Some sentences begin with "Er" or "Sie", and the
// list does not mark which sex they suit.
const QStringList& memoSentences() {
    static const QStringList list = {
        "Laut Kirchenbuch ehelich geboren.",
        "Die Taufe fand in der Stadtkirche statt.",
        "Er übernahm den väterlichen Hof.",
        "Sie zog nach der Heirat in den Nachbarort.",
        "Im Kirchenbuch als \"Hausbesitzer\" bezeichnet.",
        "Eintrag schwer lesbar, Datum unsicher.",
        "Nach mündlicher Überlieferung ausgewandert, nicht belegt.",
        "Pate war der Onkel mütterlicherseits.",
        "Das Haus brannte 1723 ab; die Familie baute neu.",
        "Vgl. Ortssippenbuch Nr. 1234.",
        "Grabstein auf dem alten Friedhof erhalten.",
        "Im Steuerregister mit 3 Gulden veranschlagt.",
        "Name auch \"Schmitt\" geschrieben.",
        "Zeuge bei der Hochzeit seines Bruders.",
        "Quelle: Standesamt, Geburtsregister; Abschrift liegt vor.",
        "Bemerkung: Zwillingsgeburt?",
        "Sterbeeintrag nennt das Alter mit 67 Jahren.",
        "Größe & Gewicht laut Musterungsliste: 1,72 m <groß>.",
        "Wohnte im Haus Nr. 17 an der Straße nach Wetter.",
        "Weitere Nachforschungen im Staatsarchiv nötig.",
    };
    return list;
}

// Short keys of three to six letters without spaces or punctuation; upper and lower case are
// mixed, as in "StAMar", so the spelling must be kept wherever keys are compared exactly.
const QStringList& sourceKeys() {
    static const QStringList list = {"KBMar", "KBWet", "KBGie", "StAMar", "OSB", "StR",
                                     "Grab", "Famb", "ZSR", "Must"};
    return list;
}

}  // namespace benchgen::words
