/*
 * Makes LOCALEKIT_EXPORT export symbols where LOCALEKIT_LIBRARY is defined and import them
 * elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(LOCALEKIT_LIBRARY)
#define LOCALEKIT_EXPORT Q_DECL_EXPORT
#else
#define LOCALEKIT_EXPORT Q_DECL_IMPORT
#endif
