/*
 * Public symbols are exported while the library builds, imported elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(SETTINGSKIT_LIBRARY)
#define SETTINGSKIT_EXPORT Q_DECL_EXPORT
#else
#define SETTINGSKIT_EXPORT Q_DECL_IMPORT
#endif
