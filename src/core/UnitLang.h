// The captions and messages that several windows share, in the UI language chosen at
// start-up: SetLanguage fills every text, Russian for "ru", Ukrainian for any other code.
#pragma once

#include <QString>

// "ru" (exactly) gives the Russian texts, every other code the Ukrainian ones. Every
// text is overwritten at each call, so a second call switches all of them.
void SetLanguage(const QString& code);

// Settings dialogs.
extern QString LangSettings;
extern QString LangFirm;
extern QString LangNew;
extern QString LangDelete;
extern QString LangBranch;
extern QString LangStartFile;
extern QString LangLogin;
extern QString LangPassword;
extern QString LangSave;
// Main window.
extern QString LangFileExists;
extern QString LangExitCaption;
extern QString LangExitQuestion;
// Progress and wait windows.
extern QString LangCancel;
extern QString LangDocTransfer;
extern QString LangDocSearch;
extern QString LangMessage;
// M.E.Doc.
extern QString LangCheckMedocSettings;
extern QString LangMedocBaseNotFound; // ends with a blank: the firm code follows
extern QString LangCollectingParams;
extern QString LangCheckingMedoc;
// Help folder on the publisher's download server; the settings dialogs append a page.
// Empty when no server is configured: the dialogs then offer no help.
extern QString LangHelpUrl;
// Message dialog buttons.
extern QString LangBtnYes;
extern QString LangBtnNo;
extern QString LangBtnOK;
extern QString LangBtnCancel;
extern QString LangBtnAbort;
extern QString LangBtnRetry;
extern QString LangBtnIgnore;
extern QString LangBtnAll;
extern QString LangBtnNoToAll;
extern QString LangBtnYesToAll;
extern QString LangBtnHelp;
extern QString LangBtnClose;
