/*
 * Exports FeedbackKit's symbols when FEEDBACKKIT_LIBRARY is defined, and otherwise imports them.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(FEEDBACKKIT_LIBRARY)
#define FEEDBACKKIT_EXPORT Q_DECL_EXPORT
#else
#define FEEDBACKKIT_EXPORT Q_DECL_IMPORT
#endif
