// The program's INI files, their fixed sections and keys, and the value each key reads as
// when it is missing: the one home of these names. A key whose section belongs to a firm
// ("FIRM_SETTINGS.INI") or a window (its place, its column widths) gets the section at
// the read; the keys a dialog names after its own controls stay with that dialog.
#pragma once

#include <QString>

class TIniFile;

enum class TSettingsFile {
    Settings,     // "SETTINGS.INI": window places, options, the print settings per firm
    FirmSettings, // "FIRM_SETTINGS.INI": one section per firm (its code, M.E.Doc access)
    Installing,   // "Installing.INI": written by the installer
    Publisher,    // "PUBLISHER.INI": the publisher's server and pages
    Secrets,      // "SECRETS.INI": the pass phrases of the stored-password cipher
};

// The file's name beside the program, and its path in the program folder ExeDir.
QString SettingsFileName(TSettingsFile file);
QString SettingsFilePath(TSettingsFile file);

// The section of "FIRM_SETTINGS.INI" that holds the firm of the single-firm mode.
QString SingleFirmSection();

struct TSettingKey {
    TSettingsFile File;
    const char* Section; // nullptr: the caller's section (a firm's, a window's)
    const char* Key;
    const char* Default; // what a missing key reads as, in the file's own form
};

namespace Setting
{
// "SETTINGS.INI" [Form1]: the options of the settings dialogs.
inline constexpr TSettingKey Language{TSettingsFile::Settings, "Form1", "Language", "uk"};
inline constexpr TSettingKey AvtoNomno{TSettingsFile::Settings, "Form1", "AvtoNomno", "0"};
inline constexpr TSettingKey WrapInTray{TSettingsFile::Settings, "Form1", "WrapInTray", "0"};

// [Formqzmain]: the main window's place and column widths, its sort order, tab order and
// free column.
inline constexpr char MainWindowSection[] = "Formqzmain";
inline constexpr TSettingKey SortTabNomAsc{TSettingsFile::Settings, MainWindowSection, "rb1c", "1"};
inline constexpr TSettingKey SortTabNomDesc{TSettingsFile::Settings, MainWindowSection, "rb2c", "0"};
inline constexpr TSettingKey SortNameAsc{TSettingsFile::Settings, MainWindowSection, "rb3c", "0"};
inline constexpr TSettingKey SortNameDesc{TSettingsFile::Settings, MainWindowSection, "rb4c", "0"};
inline constexpr TSettingKey TabPlace1{TSettingsFile::Settings, MainWindowSection, "TS1", "1"};
inline constexpr TSettingKey TabPlace2{TSettingsFile::Settings, MainWindowSection, "TS2", "2"};
inline constexpr TSettingKey TabPlace3{TSettingsFile::Settings, MainWindowSection, "TS3", "4"};
inline constexpr TSettingKey TabPlace4{TSettingsFile::Settings, MainWindowSection, "TS4", "0"};
inline constexpr TSettingKey TabPlace6{TSettingsFile::Settings, MainWindowSection, "TS6", "5"};
inline constexpr TSettingKey ActiveTab{TSettingsFile::Settings, MainWindowSection, "ATS", "0"};
inline constexpr TSettingKey FreeColumnCode{TSettingsFile::Settings, MainWindowSection, "KVK", ""};
inline constexpr TSettingKey FreeColumnName{TSettingsFile::Settings, MainWindowSection, "NVK", ""};
inline constexpr TSettingKey MainFirm{TSettingsFile::Settings, MainWindowSection, "firm_name", ""};
inline constexpr TSettingKey CompareEsv{TSettingsFile::Settings, MainWindowSection, "ESV", "0"};
inline constexpr TSettingKey ShowFired{TSettingsFile::Settings, MainWindowSection, "ShowFired", "0"};

// A window's own section: its place ("Left" -1 or missing: none stored yet), and whether
// it was closed maximised.
inline constexpr TSettingKey WindowLeft{TSettingsFile::Settings, nullptr, "Left", "-1"};
inline constexpr TSettingKey WindowTop{TSettingsFile::Settings, nullptr, "Top", "0"};
inline constexpr TSettingKey WindowHeight{TSettingsFile::Settings, nullptr, "Height", "10"};
inline constexpr TSettingKey WindowWidth{TSettingsFile::Settings, nullptr, "Width", "10"};
inline constexpr TSettingKey FullScreen{TSettingsFile::Settings, nullptr, "FullScreen", "0"};

// [OptInterface]: the interface font; 536870912 is the system's default colour.
inline constexpr TSettingKey ColorPanel{TSettingsFile::Settings, "OptInterface", "ColorPanel", "536870912"};
inline constexpr TSettingKey LabelFontColor{TSettingsFile::Settings, "OptInterface", "LabelFontColor",
                                            "536870912"};
inline constexpr TSettingKey LabelFontSize{TSettingsFile::Settings, "OptInterface", "LabelFontSize", "0"};
inline constexpr TSettingKey LabelFontBold{TSettingsFile::Settings, "OptInterface", "LabelFontBold", "0"};
inline constexpr TSettingKey LabelFontItalic{TSettingsFile::Settings, "OptInterface", "LabelFontItalic", "0"};
inline constexpr TSettingKey LabelFontUnderline{TSettingsFile::Settings, "OptInterface", "LabelFontUnderline",
                                                "0"};

// [RivadedoZAVer]: the launcher's version last put in place.
inline constexpr TSettingKey LauncherInPlace{TSettingsFile::Settings, "RivadedoZAVer", "Launcher", ""};

// "FIRM_SETTINGS.INI", the firm's own section (SingleFirmSection() in the single-firm mode).
inline constexpr TSettingKey FirmName{TSettingsFile::FirmSettings, nullptr, "FirmName", ""};
inline constexpr TSettingKey FirmEdrpou{TSettingsFile::FirmSettings, nullptr, "EDRPOU", ""};
inline constexpr TSettingKey MedocPath{TSettingsFile::FirmSettings, nullptr, "Path_Medoc", ""};
inline constexpr TSettingKey MedocLogin{TSettingsFile::FirmSettings, nullptr, "Login_Medoc", ""};
inline constexpr TSettingKey MedocPassword{TSettingsFile::FirmSettings, nullptr, "Pass_Medoc", ""};
inline constexpr TSettingKey MedocBranch{TSettingsFile::FirmSettings, nullptr, "Filiya_Medoc", ""};

// "Installing.INI" [FormLQZ]: what the installer put in place.
inline constexpr TSettingKey InstalledVersion{TSettingsFile::Installing, "FormLQZ", "ProgramFiles", ""};
inline constexpr TSettingKey InstalledLauncher{TSettingsFile::Installing, "FormLQZ", "Launcher", ""};
inline constexpr TSettingKey InstalledLauncherDigest{TSettingsFile::Installing, "FormLQZ", "LauncherSHA256",
                                                     ""};

// "PUBLISHER.INI" [Server]: the publisher's database and download servers.
inline constexpr TSettingKey ServerHost{TSettingsFile::Publisher, "Server", "ServerHost", ""};
inline constexpr TSettingKey ServerPort{TSettingsFile::Publisher, "Server", "ServerPort", "3306"};
inline constexpr TSettingKey ServerUser{TSettingsFile::Publisher, "Server", "ServerUser", "zotab"};
inline constexpr TSettingKey ServerPassHex{TSettingsFile::Publisher, "Server", "ServerPassHex", ""};
inline constexpr TSettingKey DownloadServer{TSettingsFile::Publisher, "Server", "DownloadServer", ""};

// [Web]: the publisher's pages and the texts of the about box. No address of our own: an
// installation names the real pages, and a page it does not name is not offered.
inline constexpr TSettingKey WebDownloadServer{TSettingsFile::Publisher, "Web", "DownloadServer", ""};
inline constexpr TSettingKey WebArticlePage{TSettingsFile::Publisher, "Web", "ArticlePage", ""};
inline constexpr TSettingKey WebContactPage{TSettingsFile::Publisher, "Web", "ContactPage", ""};
inline constexpr TSettingKey WebFamilyPage{TSettingsFile::Publisher, "Web", "FamilyPage", ""};
inline constexpr TSettingKey WebSuiteText{TSettingsFile::Publisher, "Web", "SuiteText",
                                          "У складі програмного комплексу видавця програма також:\n"
                                          "- веде табелі кількох підприємств;\n"
                                          "- створює персонал підприємства автоматично;\n"
                                          "- звіряє табель зі звітом з ЄСВ."};
inline constexpr TSettingKey WebPublisherText{
    TSettingsFile::Publisher, "Web", "PublisherText",
    "Видавець програми.\nАдресу та телефони видавця наведено на сторінці контактів."};

// "SECRETS.INI" [Crypt]: the cipher's pass phrases, never part of the code.
inline constexpr TSettingKey FirmPassPhrase{TSettingsFile::Secrets, "Crypt", "FirmPassPhrase", ""};
inline constexpr TSettingKey ServerPassPhrase{TSettingsFile::Secrets, "Crypt", "ServerPassPhrase", ""};
} // namespace Setting

// The key's section: its own, else `section`.
QString SettingSection(const TSettingKey& key, const QString& section = QString());

// Reads and writes of a key in an open file of its kind; a missing key reads as its default.
QString ReadSetting(const TIniFile& ini, const TSettingKey& key, const QString& section = QString());
int ReadSettingInt(const TIniFile& ini, const TSettingKey& key, const QString& section = QString());
bool ReadSettingBool(const TIniFile& ini, const TSettingKey& key, const QString& section = QString());
bool WriteSetting(TIniFile& ini, const TSettingKey& key, const QString& value,
                  const QString& section = QString());
bool WriteSettingInt(TIniFile& ini, const TSettingKey& key, int value, const QString& section = QString());
bool WriteSettingBool(TIniFile& ini, const TSettingKey& key, bool value, const QString& section = QString());
