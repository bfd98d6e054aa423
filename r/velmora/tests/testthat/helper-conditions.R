# The value of expr and the messages of the warnings it gave, the warnings kept from the console.
with_warnings <- function(expr) {
  caught <- character()
  value <- withCallingHandlers(expr, warning = function(w) {
    caught <<- c(caught, conditionMessage(w))
    invokeRestart("muffleWarning")
  })
  list(value = value, warnings = caught)
}

with_threads <- function(threads, expr) {
  old <- options(velmora.threads = threads)
  on.exit(options(old))
  expr
}
