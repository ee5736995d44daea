// Ukrainian declension for the personnel documents: a person's surname, given name and
// patronymic into the genitive, dative or accusative by ending rules (where the ending leaves
// a choice of forms, the Ukrainian spelling dictionary picks among them), and a firm name
// with its legal-form words into the genitive.
#pragma once

#include <QChar>
#include <QString>

// 1 genitive, 2 dative, 3 accusative; any other value leaves the parts as they are.
using TNameCase = int;

// Trims the three parts, then declines surname, given name and patronymic in this order.
// Sex code 1 is a man, any other value a woman. Always returns true.
bool DeclinePersonName(QString& family, QString& name, QString& patronymic, int sex, TNameCase nameCase);
// "Шевченка Тараса Григоровича": the three parts in the accusative, joined by blanks.
QString PersonNameAccusative(const QString& family, const QString& name, const QString& patronymic, int sex);

// Rebuilds the firm name word by word (each word followed by one blank); with mode 2 the
// legal form that leads the name (its adjectives and its noun: "ПРИВАТНЕ ПІДПРИЄМСТВО",
// "ТОВАРИСТВО З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ") goes into the genitive, each word in the case
// of its letters as written; the rest of the name stays as it is.
void DeclineFirmName(QString& firmName, int mode);

// The firm name in the genitive (DeclineFirmName mode 2) without its closing blank, for a
// place in running text: "Директор ТОВАРИСТВА З ОБМЕЖЕНОЮ ВІДПОВІДАЛЬНІСТЮ «ВЕСНА»".
QString FirmNameGenitive(const QString& firmName);

// The noun "календарний день" agreeing with the number: 1, 21, 101 "календарний день";
// 2-4, 22-24 "календарні дні"; 0, 5-20, 25-30 (and 111-114) "календарних днів".
QString CalendarDaysNoun(int days);

// The Ukrainian spelling dictionary (Hunspell's uk_UA.aff and uk_UA.dic) chooses among the
// forms the ending rules allow for a name part; without it the rules stand alone. It is
// loaded once per run, by the first decline or by this call (on a worker thread, say), and
// shared under a lock. Returns whether the dictionary is there.
bool LoadDeclensionDictionary();

// The folder searched for uk_UA.aff and uk_UA.dic; empty (the default) means the system's
// folders, "/usr/share/hunspell" first. Setting it drops a loaded dictionary, so that the
// next decline loads from the new folder.
void SetDeclensionDictionaryFolder(const QString& folder);

// The folder the dictionary is looked for in now (the set one or the first system folder
// that holds it).
QString DeclensionDictionaryFolder();

// One of the 22 lower-case consonant letters the ending rules know (the soft sign and
// "й" included, "щ" not).
bool IsConsonantLetter(QChar c);

// A word written in capitals only (at least two letters): "ОЛІЙНИК", not "О." or "Олійник".
bool IsWhollyCapitals(const QString& s);

// One name part each, changed in place.
void MaleFamilyAccusative(QString& text);
void MaleFamilyDative(QString& text);
void MaleFamilyGenitive(QString& text);
void MaleNameAccusative(QString& text);
void MaleNameDative(QString& text);
void MaleNameGenitive(QString& text);
void MalePatronymicAccusative(QString& text);
void MalePatronymicDative(QString& text);
void MalePatronymicGenitive(QString& text);
void FemaleFamilyAccusative(QString& text);
void FemaleFamilyDative(QString& text);
void FemaleFamilyGenitive(QString& text);
void FemaleNameAccusative(QString& text);
void FemaleNameDative(QString& text);
void FemaleNameGenitive(QString& text);
void FemalePatronymicAccusative(QString& text);
void FemalePatronymicDative(QString& text);
void FemalePatronymicGenitive(QString& text);

// The three parts of one sex and case.
void MaleAccusative(QString& family, QString& name, QString& patronymic);
void MaleDative(QString& family, QString& name, QString& patronymic);
void MaleGenitive(QString& family, QString& name, QString& patronymic);
void FemaleAccusative(QString& family, QString& name, QString& patronymic);
void FemaleDative(QString& family, QString& name, QString& patronymic);
void FemaleGenitive(QString& family, QString& name, QString& patronymic);
