# Warnings for the project's own code only: every target of ours links
# roomplan_warnings, while the code that Qt's tools generate (rcc) and the
# libraries found on the system keep the compiler's defaults.
#
# Warnings are never errors here: a user's or a packager's build must not fail
# because another compiler version warns. The developers' builds and CI make
# them errors with -DCMAKE_COMPILE_WARNING_AS_ERROR=ON (the "dev" presets,
# scripts/test); targets of generated code turn that off again.
add_library(roomplan_warnings INTERFACE)
target_compile_options(roomplan_warnings INTERFACE -Wall -Wextra -Wpedantic)

if(ROOMPLAN_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
