/*
 * Marks symbols exported inside the library build and imported elsewhere.
 */
#pragma once
#include <QtCore/qglobal.h>

#if defined(COREKIT_LIBRARY)
#define COREKIT_EXPORT Q_DECL_EXPORT
#else
#define COREKIT_EXPORT Q_DECL_IMPORT
#endif
