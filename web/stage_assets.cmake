# cmake -DSOURCE=DIR -DDEST=DIR [-DOPTIPNG=PATH] -P stage_assets.cmake
# A fresh copy of the asset tree for the page, its PNG pictures recompressed without loss.
file(REMOVE_RECURSE ${DEST})
file(COPY ${SOURCE}/ DESTINATION ${DEST})
if(OPTIPNG)
  file(GLOB_RECURSE pictures ${DEST}/*.png)
  # optipng takes many files at once; -o2 finds most of what higher levels find, much faster.
  execute_process(COMMAND ${OPTIPNG} -quiet -o2 -strip all ${pictures} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "optipng failed on the page's pictures")
  endif()
endif()
