# Writes the checksum of a precompiled header beside it (<header>.gch.sum):
# ccache hashes that small file instead of the large header for every
# object that uses it. Only the content counts, not where the build lies.
file(SHA256 "${GCH}" sum)
set(old "")
if(EXISTS "${GCH}.sum")
  file(READ "${GCH}.sum" old)
endif()
if(NOT old STREQUAL sum)
  file(WRITE "${GCH}.sum" "${sum}")
endif()
