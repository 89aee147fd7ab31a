# cmake -DPACKAGE_LICENSE=LICENSE -DOUT_DIR=dir -P write_sticker_license.cmake
# Writes the licences of the sticker pictures beside them.
file(READ "${PACKAGE_LICENSE}" package_license)
set(apache "/usr/share/common-licenses/Apache-2.0")
if(EXISTS "${apache}")
  file(READ "${apache}" apache_text)
else()
  set(apache_text "See https://www.apache.org/licenses/LICENSE-2.0\n")
endif()
file(WRITE "${OUT_DIR}/LICENSE.txt"
"The sticker pictures are Noto Emoji pictures (https://github.com/googlefonts/noto-emoji),
Copyright Google Inc., under the Apache License, Version 2.0, taken unchanged from the
@svgmoji/noto 3.2.0 npm package. The package's own licence (MIT) and the Apache License follow.

--- @svgmoji/noto ---
${package_license}
--- Apache License 2.0 ---
${apache_text}")
