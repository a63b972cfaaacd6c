#pragma once

// JUCE includes <jpeglib.h> inside its own namespace and then uses that namespace's
// `boolean`. Under MinGW, once <windows.h> has pulled in rpcndr.h, `::boolean`
// already exists and libjpeg's headers skip their own typedef, so the namespace
// has none. This header sits first on the Windows build's include path and brings
// the global one in (both are unsigned char) before the real header.

#if defined(__MINGW32__) && defined(__RPCNDR_H__) && defined(__cplusplus)
using ::boolean;
#endif

#include_next <jpeglib.h>
