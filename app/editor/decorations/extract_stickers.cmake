# cmake -DPICTURES="pack/name=CODEPOINTS;..." -DSPRITE=all.svg -DPACKAGE_LICENSE=LICENSE -DOUT_DIR=dir -P extract_stickers.cmake
# Writes each named picture of the sprite as a picture file of its own, and the licences beside them.
if(NOT EXISTS "${SPRITE}")
  message(FATAL_ERROR "The emoji sprite ${SPRITE} is missing: run scripts/setup")
endif()
file(READ "${SPRITE}" sprite)
foreach(entry ${PICTURES})
  string(REGEX MATCH "^([^=]+)=(.+)$" _ "${entry}")
  set(picture "${CMAKE_MATCH_1}")
  set(code "${CMAKE_MATCH_2}")
  string(FIND "${sprite}" "id=\"${code}\"" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "The emoji sprite has no picture ${code} for ${picture}")
  endif()
  # Each picture is one nested <svg>…</svg> element carrying the id.
  math(EXPR head_from "${at} - 400")
  string(SUBSTRING "${sprite}" ${head_from} 400 head)
  string(FIND "${head}" "<svg" open REVERSE)
  math(EXPR begin "${head_from} + ${open}")
  string(SUBSTRING "${sprite}" ${at} 200000 tail)
  string(FIND "${tail}" "</svg>" close)
  math(EXPR length "${at} - ${begin} + ${close} + 6")
  string(SUBSTRING "${sprite}" ${begin} ${length} element)
  string(REPLACE " id=\"${code}\"" "" element "${element}")
  file(WRITE "${OUT_DIR}/${picture}.svg" "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n${element}\n")
endforeach()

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
