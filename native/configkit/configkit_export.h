/*
 * Exports the marked symbols where CONFIGKIT_LIBRARY is defined and imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(CONFIGKIT_LIBRARY)
#define CONFIGKIT_EXPORT Q_DECL_EXPORT
#else
#define CONFIGKIT_EXPORT Q_DECL_IMPORT
#endif
