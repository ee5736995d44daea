// The component context of the program's own headless LibreOffice, for code that drives
// it through typed UNO calls (the Calc road, and whoever reads its output back).
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

// Starts the session on first use; raises EAutomationError when LibreOffice cannot start.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> CalcContext();
