/*
 * Emits GetItems before the base class opens the list, so directly connected slots run first.
 */
#include "TDropDownComboBox.h"

TDropDownComboBox::TDropDownComboBox(QWidget* parent) : QComboBox(parent) {}

void TDropDownComboBox::showPopup()
{
    emit GetItems();
    QComboBox::showPopup();
}
