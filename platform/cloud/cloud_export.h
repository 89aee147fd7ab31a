/*
 * Exports the cloud library's symbols while building it, otherwise imports them.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(PLATFORM_CLOUD_LIBRARY)
#define PLATFORM_CLOUD_EXPORT Q_DECL_EXPORT
#else
#define PLATFORM_CLOUD_EXPORT Q_DECL_IMPORT
#endif
