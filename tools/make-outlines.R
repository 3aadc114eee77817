#!/usr/bin/env Rscript
# Writes the map's country outlines, src/resources/outlines.txt, from Natural Earth's 1:110m
# Admin 0 countries as Debian's r-cran-rnaturalearthdata ships them (CC0; Natural Earth is in the
# public domain). Needs: apt-get install r-cran-rnaturalearthdata (pulls in R and sp).
# Usage: Rscript tools/make-outlines.R [output]
# Holes are left out: the country inside one (Lesotho in South Africa) is a ring of its own.
suppressMessages(library(sp))
data(countries110, package = "rnaturalearthdata")
args <- commandArgs(trailingOnly = TRUE)
out <- if (length(args) > 0) args[[1]] else "src/resources/outlines.txt"
version <- as.character(packageVersion("rnaturalearthdata"))
lines <- c(
  paste0("; Natural Earth 1:110m Admin 0 countries (public domain), from rnaturalearthdata ", version,
         " (CC0); made by tools/make-outlines.R"),
  "; one ring a line: longitude,latitude pairs in degrees, separated by spaces")
for (country in countries110@polygons) {
  for (ring in country@Polygons) {
    if (ring@hole) next
    xy <- ring@coords
    lines <- c(lines, paste(sprintf("%.2f,%.2f", xy[, 1], xy[, 2]), collapse = " "))
  }
}
writeLines(lines, out)
cat(sprintf("%s: %d rings\n", out, length(lines) - 2))
