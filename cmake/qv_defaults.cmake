# One place for the compile and link settings of every target of the project.
function(qv_defaults target)
  cmake_parse_arguments(QV "LIBRARY" "" "" ${ARGN})
  target_compile_features(${target} PRIVATE cxx_std_20)
  set_target_properties(${target} PROPERTIES
    CXX_EXTENSIONS OFF
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_compile_options(${target} PRIVATE
    -Wall -Wextra -Wpedantic            # the baseline
    -Wshadow                            # a local hiding a field is a classic geometry bug
    -Wcast-qual                         # keep const inputs const
    $<$<COMPILE_LANGUAGE:CXX>:-Wmissing-declarations>  # every export matches its header
    -Wformat=2                          # report texts are formats
    -Wimplicit-fallthrough              # dispatch switches on type tags
    $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wduplicated-branches -Wlogical-op>
    -ffp-contract=off                   # no fused multiply-add: results the same everywhere
    -fno-fast-math)                     # NaN tests are behaviour
  if(QV_LIBRARY)
    target_compile_options(${target} PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-fno-exceptions -fno-rtti>)
    # An exported function called from inside its own library is called directly, not through
    # the PLT: the libraries do not support replacing their own functions by interposition.
    target_compile_options(${target} PRIVATE -fno-semantic-interposition)
    get_target_property(type ${target} TYPE)
    # Under clang's sanitizers (the fuzz build) a shared library takes the runtime's symbols
    # from the program that loads it.
    if(type STREQUAL "SHARED_LIBRARY" AND NOT QVGEOM2D_FUZZ)
      target_link_options(${target} PRIVATE -Wl,--no-undefined)
    endif()
  endif()
endfunction()
