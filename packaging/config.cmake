# Read by cpack before it packages: the release's time for what it runs, strip too, which would
# write the time of day into each .exe.
set(ENV{SOURCE_DATE_EPOCH} ${CPACK_CIRCLE_RECTANGLE_TIME})
