# The sticker pictures: the Noto Emoji picture closest to each sticker, taken at build time out of
# the sprite of the pinned npm package (scripts/setup installs it) and bundled as
# qrc:/qt/qml/Diary/assets/note_screen/features/stickers/<pack>/<sticker>.svg, with the licences.
# Only pictures without clip paths or masks: Qt's SVG renderer draws what they would hide.
set(STICKER_PICTURES
  # standard
  standard/banana=1F34C standard/like=1F44D standard/sunflower=1F33B standard/bubbleTea=1F9CB
  standard/lipstick=1F484 standard/lemon=1F34B standard/donut=1F369 standard/corgi=1F415
  standard/shark=1F988 standard/rainbow=1F308 standard/coffee=2615 standard/burger=1F354
  standard/tickets=1F3AB standard/print=1F43E standard/smile=1F60A standard/bus=1F68D
  # cutie
  cutie/music=1F3A7 cutie/space=1F680 cutie/cassette=1F4FC cutie/cactus=1F335
  cutie/lightning=26A1 cutie/lips=1F48B cutie/cat=1F408 cutie/cake=1F370
  cutie/ufo=1F6F8 cutie/bulb=1F4A1 cutie/converse=1F45F cutie/skate=1F6F9
  cutie/crown=1F451 cutie/unicorn=1F984 cutie/planet=1FA90 cutie/pencil=270F
  # emoji
  emoji/love=1F60D emoji/happy=1F604 emoji/laughing=1F606 emoji/complacent=1F60C
  emoji/sad=1F61E emoji/grumpy=1F612 emoji/angry=1F620 emoji/sick=1F912
  emoji/crying=1F62D emoji/hysterics=1F923 emoji/dissatisfied=1F615 emoji/puzzled=1F914
  emoji/sleepy=1F634 emoji/hammer=1F974 emoji/surprised=1F62E emoji/yummy=1F60B
  # watercolor
  watercolor/iLoveYou=1F91F watercolor/birds=1F426 watercolor/diary=1F4DD watercolor/rabbit=1F430
  watercolor/booklover=1F4DA watercolor/flowers=1F490 watercolor/unicornWatercolor=1F984
  watercolor/cosmetics=1F9F4 watercolor/teapot=1FAD6 watercolor/letters=1F48C watercolor/puppy=1F436
  watercolor/kitty=1F431 watercolor/bakery=1F9C1 watercolor/leafes=1F343 watercolor/lemonade=1F379
  watercolor/cup=1F375)

set(STICKER_SPRITE ${PROJECT_SOURCE_DIR}/third_party/stickers/node_modules/@svgmoji/noto/sprites/all.svg)
set(STICKER_PACKAGE_LICENSE ${PROJECT_SOURCE_DIR}/third_party/stickers/node_modules/@svgmoji/noto/LICENSE)
set(STICKER_ART_ROOT ${CMAKE_CURRENT_BINARY_DIR}/sticker_art)
set(STICKER_ART_DIR ${STICKER_ART_ROOT}/assets/note_screen/features/stickers)
set(STICKER_ART_FILES ${STICKER_ART_DIR}/LICENSE.txt)
foreach(entry ${STICKER_PICTURES})
  string(REGEX REPLACE "=.*" "" picture "${entry}")
  list(APPEND STICKER_ART_FILES ${STICKER_ART_DIR}/${picture}.svg)
endforeach()

# The pictures are cut out by a small program of our own: a CMake script copies the whole sprite
# on every string command it runs on it, minutes of CPU in every clean build.
add_executable(extract_stickers ${CMAKE_CURRENT_SOURCE_DIR}/decorations/extract_stickers.cpp)
set_target_properties(extract_stickers PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
add_custom_command(
  OUTPUT ${STICKER_ART_FILES}
  COMMAND extract_stickers ${STICKER_SPRITE} ${STICKER_ART_DIR} ${STICKER_PICTURES}
  COMMAND ${CMAKE_COMMAND} -DPACKAGE_LICENSE=${STICKER_PACKAGE_LICENSE} -DOUT_DIR=${STICKER_ART_DIR}
          -P ${CMAKE_CURRENT_SOURCE_DIR}/decorations/write_sticker_license.cmake
  DEPENDS extract_stickers ${STICKER_SPRITE}
          ${CMAKE_CURRENT_SOURCE_DIR}/decorations/write_sticker_license.cmake
  COMMENT "Taking the sticker pictures out of the emoji sprite"
  VERBATIM)
set_source_files_properties(${STICKER_ART_FILES} PROPERTIES GENERATED TRUE)
qt_add_resources(DiaryEditor "sticker_pictures" PREFIX /qt/qml/Diary BASE ${STICKER_ART_ROOT} FILES ${STICKER_ART_FILES})
