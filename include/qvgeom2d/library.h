/* The library as a whole: the version it was built as and the texts of its status codes. */
#ifndef QVGEOM2D_LIBRARY_H
#define QVGEOM2D_LIBRARY_H

#include <qvgeom2d/base.h>

QV_BEGIN_C_DECLS

/* The version the library was built as, "major.minor.patch" (QVGEOM2D_VERSION of the headers
   the host compiled against may be older). A static string; never null. */
QV_API const char* QVGetVersion(void) QV_NOEXCEPT;

/* What a status code means, in a user's words: a static string for every code the library
   writes (include/qvgeom2d/status.h), "unknown status code" for any other value. Never null;
   calls no hooks. */
QV_API const char* QVStatusText(int status) QV_NOEXCEPT;

QV_END_C_DECLS

#endif
