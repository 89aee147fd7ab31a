/*
 * Exports the library's symbols while RATINGKIT_LIBRARY is defined and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(RATINGKIT_LIBRARY)
#define RATINGKIT_EXPORT Q_DECL_EXPORT
#else
#define RATINGKIT_EXPORT Q_DECL_IMPORT
#endif
