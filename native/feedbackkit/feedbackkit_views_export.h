/*
 * Exports the view classes when FEEDBACKKITVIEWS_LIBRARY is defined, and otherwise imports them.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(FEEDBACKKITVIEWS_LIBRARY)
#define FEEDBACKKITVIEWS_EXPORT Q_DECL_EXPORT
#else
#define FEEDBACKKITVIEWS_EXPORT Q_DECL_IMPORT
#endif
