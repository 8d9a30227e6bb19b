# Writes the checksum of a precompiled header beside it (<header>.gch.sum):
# ccache hashes that small file instead of the large header for every
# object that uses it. The header itself holds the absolute path of its
# build tree, so the sum is taken over what the header is made of instead:
# the headers it pulls in, preprocessed without line marks. Two trees built
# from the same sources with the same system headers then share the sum, and
# a clone elsewhere reuses the cached objects. Flags need not be part of it:
# every object's own command line, which ccache hashes, carries them.
#   -DGCH=<header>.gch -DHEADER=<header> -DCXX=<compiler>
#   -DINCLUDES=<dir>|<dir>... -DDEFINES=<def>|<def>... -DFLAGS=<flag>|...
set(args)
string(REPLACE "|" ";" includes "${INCLUDES}")
string(REPLACE "|" ";" defines "${DEFINES}")
string(REPLACE "|" ";" flags "${FLAGS}")
foreach(dir IN LISTS includes)
  if(dir)
    list(APPEND args "-I${dir}")
  endif()
endforeach()
foreach(def IN LISTS defines)
  if(def)
    list(APPEND args "-D${def}")
  endif()
endforeach()
foreach(flag IN LISTS flags)
  if(flag)
    list(APPEND args "${flag}")
  endif()
endforeach()
execute_process(
  COMMAND "${CXX}" ${args} -std=c++20 -x c++ -E -P "${HEADER}"
  OUTPUT_VARIABLE preprocessed
  RESULT_VARIABLE result
  ERROR_QUIET)
if(result EQUAL 0)
  string(SHA256 sum "${preprocessed}")
else()
  # Without the preprocessor the header's own content still gives a sound
  # (if tree-bound) sum.
  file(SHA256 "${GCH}" sum)
endif()
set(old "")
if(EXISTS "${GCH}.sum")
  file(READ "${GCH}.sum" old)
endif()
if(NOT old STREQUAL sum)
  file(WRITE "${GCH}.sum" "${sum}")
endif()
