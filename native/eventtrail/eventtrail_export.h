/*
 * Exports the API when building the library, imports it for users.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(EVENTTRAIL_LIBRARY)
#define EVENTTRAIL_EXPORT Q_DECL_EXPORT
#else
#define EVENTTRAIL_EXPORT Q_DECL_IMPORT
#endif
