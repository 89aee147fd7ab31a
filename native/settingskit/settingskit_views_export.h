/*
 * The views library exports under its own macro, independently.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(SETTINGSKITVIEWS_LIBRARY)
#define SETTINGSKITVIEWS_EXPORT Q_DECL_EXPORT
#else
#define SETTINGSKITVIEWS_EXPORT Q_DECL_IMPORT
#endif
