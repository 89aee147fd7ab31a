/*
 * Exports AdsKit's symbols while building the library and imports them elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(ADSKIT_LIBRARY)
#define ADSKIT_EXPORT Q_DECL_EXPORT
#else
#define ADSKIT_EXPORT Q_DECL_IMPORT
#endif
