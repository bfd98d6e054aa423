# The generated table with its extremes, and velmora-correct's output for it in full digits and
# in the window's four: tools/r-package.sh makes them with the project's own build of the tool
# when it builds the package.
read_fixture <- function(name, ...) {
  path <- test_path("fixtures", name)
  skip_if_not(file.exists(path), "no table from velmora-correct: build with tools/r-package.sh")
  utils::read.csv(path, ...)
}

# The table tool's output: the numbers as written, the results as texts ("" where none).
read_corrected <- function(digits) {
  text <- c(id = "character", R = "character", R_lower = "character", R_upper = "character",
            error = "character")
  read_fixture(sprintf("corrected-%s.csv.gz", digits), colClasses = text)
}

# The spacing of the doubles at x, subnormals included.
ulp <- function(x) 2^(pmax(floor(log2(abs(x))), -1022) - 52)
