/*
 * Exports the symbols while RATINGKITVIEWS_LIBRARY is defined and imports them otherwise.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(RATINGKITVIEWS_LIBRARY)
#define RATINGKITVIEWS_EXPORT Q_DECL_EXPORT
#else
#define RATINGKITVIEWS_EXPORT Q_DECL_IMPORT
#endif
