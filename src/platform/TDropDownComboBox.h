// A combo box that tells when its list is about to open, so a window can remember the
// choice the user starts from before he picks another one.
#pragma once

#include <QComboBox>

class TDropDownComboBox : public QComboBox
{
    Q_OBJECT
  public:
    explicit TDropDownComboBox(QWidget* parent = nullptr);
    void showPopup() override;

  signals:
    // Emitted before the list opens.
    void GetItems();
};
