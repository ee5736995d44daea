// Typed UNO access to the program's own LibreOffice session, for code that drives it with
// the UNO C++ API instead of late binding (it needs the UNO include paths).
#pragma once

#include <com/sun/star/uno/Reference.hxx>
#include <com/sun/star/uno/XComponentContext.hpp>

// The office's component context; starts the session on first use (the same soffice the
// automation layer drives). Raises EAutomationError when LibreOffice cannot start.
com::sun::star::uno::Reference<com::sun::star::uno::XComponentContext> OfficeComponentContext();
