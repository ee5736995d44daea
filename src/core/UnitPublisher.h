// The publisher's web addresses, installation settings of "PUBLISHER.INI" beside the
// program (section "Web"). An address the installation does not name is empty, and the
// windows then offer no link to it; the texts have defaults of their own.
#pragma once

#include <QString>

// Scheme and host of the download server that also holds the help pages, without a
// trailing "/" (key "DownloadServer").
QString PublisherDownloadServer();
// The program's article page (key "ArticlePage") and the contact page (key "ContactPage").
QString PublisherArticlePage();
QString PublisherContactPage();
// The page about the family's related program, opened from the main window's top bar
// (key "FamilyPage").
QString PublisherFamilyPage();
// The about box's texts: the lines under the program's purpose (key "SuiteText") and the
// publisher's name, address and telephones (key "PublisherText"); "\n" in a value is a
// line break.
QString PublisherSuiteText();
QString PublisherText();
