# One place for the compile settings that every target shares.
add_library(ortak_ayarlar INTERFACE)
target_compile_definitions(ortak_ayarlar INTERFACE
  QT_NO_CONTEXTLESS_CONNECT
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_URL_CAST_FROM_STRING
)
if(MSVC)
  target_compile_options(ortak_ayarlar INTERFACE /W4 /permissive- /utf-8)
else()
  target_compile_options(ortak_ayarlar INTERFACE -Wall -Wextra -Wpedantic)
endif()

if(REVIVOZODI_ASAN)
  target_compile_options(ortak_ayarlar INTERFACE -fsanitize=address,undefined -fno-omit-frame-pointer)
  target_link_options(ortak_ayarlar INTERFACE -fsanitize=address,undefined)
endif()
if(REVIVOZODI_TSAN)
  target_compile_options(ortak_ayarlar INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(ortak_ayarlar INTERFACE -fsanitize=thread)
endif()
