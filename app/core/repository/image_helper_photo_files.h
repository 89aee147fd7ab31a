#pragma once

namespace diary {

// Lets the entry store reach the photo files through ImageHelper, and lets ImageHelper
// know which photo names the diary's entries hold, so a new copy never takes one of them.
void installImageHelperPhotoFiles();

} // namespace diary
