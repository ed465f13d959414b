# Sample images written by tervex-image at build time: the update tool's preset image
# beside the programs in bin/, one valid image of every family and layout in
# bin/samples/. Their paths collect in the global property TERVEX_SAMPLE_IMAGES.
set(sample_outputs)
function(tervex_sample_image path)
  get_filename_component(folder ${path} DIRECTORY)
  add_custom_command(OUTPUT ${path}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND tervex-image build --output ${path} ${ARGN}
    DEPENDS tervex-image
    COMMENT "Writing sample image ${path}"
    VERBATIM)
  set_property(GLOBAL APPEND PROPERTY TERVEX_SAMPLE_IMAGES ${path})
  set(sample_outputs ${sample_outputs} ${path} PARENT_SCOPE)
endfunction()

set(bin ${CMAKE_BINARY_DIR}/bin)
set(samples ${bin}/samples)
set(TERVEX_PRESET_IMAGE ${bin}/R3503-66z03_T1_0x350A_QMX_14p0_64x36_Thqa.35p CACHE INTERNAL "")

tervex_sample_image(${TERVEX_PRESET_IMAGE} --family 3500 --model R3503-66 --version 03_T1
  --header-model 3503 --header-version 03T1 --records 512 --checksum 0x85A0)
tervex_sample_image(${samples}/sample-3100.tvxp --family 3100 --customer 0)
tervex_sample_image(${samples}/sample-3100-old.tvxp --family 3100 --style old)
tervex_sample_image(${samples}/sample-3400.34p --family 3400 --dir-sections 2,3,1)
tervex_sample_image(${samples}/sample-3500.35p --family 3500 --interface R --touch 5)
tervex_sample_image(${samples}/sample-3500-old.35p --family 3500 --style old --sections 2,1,0,0)
tervex_sample_image(${samples}/sample-6200.62p --family 6200 --customer 7 --interface I)
tervex_sample_image(${samples}/sample-3510.351p --family 3510)
tervex_sample_image(${samples}/sample-6210.621p --family 6210 --sections 4,2,1,1)
tervex_sample_image(${samples}/sample-3520.352p --family 3520 --interface C)
tervex_sample_image(${samples}/sample-6220.622p --family 6220 --sections 4,0,0,3)

add_custom_target(tervex_sample_images ALL DEPENDS ${sample_outputs})
