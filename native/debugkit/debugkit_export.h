/*
 * Exports DebugKit's symbols while the library is built, and imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(DEBUGKIT_LIBRARY)
#define DEBUGKIT_EXPORT Q_DECL_EXPORT
#else
#define DEBUGKIT_EXPORT Q_DECL_IMPORT
#endif
