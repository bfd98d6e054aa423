# The measurements of bench/r/run.sh. Each call runs once to warm up, then 7 times; the time is
# their median. The memory is what one call adds to R's heap at its peak (gc's "max used" against
# what was in use before), the largest of the 7, the call's result included. (range_correct's own
# C++ state beside it is a few strings per thread.)
args <- commandArgs(trailingOnly = TRUE)
suppressPackageStartupMessages({
  library(velmora)
  library(psych)
})
table <- utils::read.csv(args[1])
r <- table$r
S <- table$S
s <- table$s
n <- table$n
rows <- nrow(table)
rm(table)

measure <- function(label, call) {
  invisible(call())
  times <- numeric(7)
  heap <- numeric(7)
  for (i in seq_along(times)) {
    in_use <- sum(gc(reset = TRUE)[, 2])
    start <- proc.time()[["elapsed"]]
    result <- call()
    times[i] <- proc.time()[["elapsed"]] - start
    heap[i] <- sum(gc()[, 6]) - in_use
    rm(result)
  }
  data.frame(call = label, seconds = median(times), peak_mb = max(heap))
}

cores <- parallel::detectCores()
results <- rbind(
  measure("psych::rangeCorrection(r, S, s)", function() suppressWarnings(rangeCorrection(r, S, s))),
  measure("range_correct(r, S, s), 1 thread", function() {
    options(velmora.threads = 1)
    suppressWarnings(range_correct(r, S, s))
  }),
  measure(sprintf("range_correct(r, S, s), %d threads", cores), function() {
    options(velmora.threads = 0)
    suppressWarnings(range_correct(r, S, s))
  }),
  measure(sprintf("range_correct(r, S, s, n = n), %d threads", cores), function() {
    options(velmora.threads = 0)
    suppressWarnings(range_correct(r, S, s, n = n))
  })
)
results$ratio_to_psych <- results$seconds / results$seconds[1]
cat(sprintf("%s rows; one result vector of doubles is %.1f MB\n", format(rows, big.mark = ","),
            rows * 8 / 2^20))
print(results, digits = 3, row.names = FALSE)
