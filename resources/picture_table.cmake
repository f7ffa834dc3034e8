# The twelve pictures: the one table of their resource ids and files. Read by
# resources/CMakeLists.txt, which makes from it the C++ table the renderer
# reads (resources/picture_table.h in the build tree), the pictures of the
# Windows resource script and the Linux embedded pictures; the texture tests
# embed the same list.

set(ORINTHAL_PICTURE_TYPE IMAGES)

# id, file
set(ORINTHAL_STAR_SPRITE_PICTURE 119 119-star.gif)

# The backgrounds, one pair (id, file) per slot of BackgroundTextures: the
# slot is the pair's index, and the order is the order they are shown in.
# 130 is shown before 129.
set(ORINTHAL_BACKGROUND_PICTURES
  120 120-m31-andromeda.jpg
  121 121-m8-lagoon.jpg
  122 122-m45-pleiades.jpg
  123 123-ic434-horsehead.jpg
  124 124-m17-omega.jpg
  125 125-ngc6960-veil.jpg
  126 126-m33-triangulum.jpg
  127 127-ic2944-running-chicken.jpg
  128 128-ic1396-elephant-trunk.jpg
  130 130-ic4628-prawn.jpg
  129 129-rcw32-vela.jpg
)

# Every background's size in pixels, across and down: the plate crops the
# picture to fill its view from this shape.
set(ORINTHAL_BACKGROUND_SIZE 1024 768)

# orinthal_picture_resources(<out-var>): type, id and absolute file of each of
# the twelve in load order, the star sprite then the backgrounds by id, for
# orinthal_embedded_resources and the resource script.
function(orinthal_picture_resources out)
  set(pairs ${ORINTHAL_BACKGROUND_PICTURES})
  set(ids "")
  while(pairs)
    list(POP_FRONT pairs id file)
    list(APPEND ids ${id})
    set(file_of_${id} ${file})
  endwhile()
  list(SORT ids COMPARE NATURAL)
  list(GET ORINTHAL_STAR_SPRITE_PICTURE 0 star_id)
  list(GET ORINTHAL_STAR_SPRITE_PICTURE 1 star_file)
  set(entries ${ORINTHAL_PICTURE_TYPE} ${star_id} ${ORINTHAL_PICTURE_DIR}/${star_file})
  foreach(id IN LISTS ids)
    list(APPEND entries ${ORINTHAL_PICTURE_TYPE} ${id} ${ORINTHAL_PICTURE_DIR}/${file_of_${id}})
  endforeach()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

set(ORINTHAL_PICTURE_DIR ${CMAKE_CURRENT_LIST_DIR})
