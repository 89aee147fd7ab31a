/*
 * Exports symbols while the library itself is built, otherwise imports them.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(COREKITVIEWS_LIBRARY)
#define COREKITVIEWS_EXPORT Q_DECL_EXPORT
#else
#define COREKITVIEWS_EXPORT Q_DECL_IMPORT
#endif
