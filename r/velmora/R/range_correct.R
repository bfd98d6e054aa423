range_correct <- function(r, S, s, u = s / S, n = NULL, level = 0.95, digits = NULL) {
  ratio <- missing(S) && missing(s)
  if (ratio && missing(u)) {
    stop("give the standard deviations S and s, or their ratio u = s/S", call. = FALSE)
  }
  if (!ratio && !missing(u)) {
    stop("give either S and s or their ratio u, not both", call. = FALSE)
  }
  if (!ratio && (missing(S) || missing(s))) {
    stop("give both standard deviations, S and s (or their ratio u = s/S)", call. = FALSE)
  }

  r <- numeric_argument(r, "r")
  if (ratio) {
    S <- NULL
    spread <- numeric_argument(u, "u")
  } else {
    S <- numeric_argument(S, "S")
    spread <- numeric_argument(s, "s")
  }
  if (!is.null(n)) n <- numeric_argument(n, "n")
  if (!is.numeric(level) || length(level) != 1L || is.na(level) || level <= 0 || level >= 1) {
    stop("level must be one number between 0 and 1, such as 0.95", call. = FALSE)
  }
  if (!is.null(digits) && !(is.numeric(digits) && length(digits) == 1L && !is.na(digits) &&
    digits == 4)) {
    stop("digits must be NULL (the doubles) or 4 (the window's texts)", call. = FALSE)
  }
  given <- list(r = r, S = S, s = spread, n = n)
  if (ratio) names(given)[3L] <- "u"
  check_recycling(given[!vapply(given, is.null, logical(1))])

  shown <- !is.null(digits)
  out <- .Call(velmora_range_correct, r, S, spread, n, as.double(level), shown, thread_count())
  warn_failures(out[[4L]], out[[5L]], sys.call())
  columns <- if (shown) out[6:8] else out[1:3]
  if (is.null(n)) {
    return(columns[[1L]])
  }
  data.frame(R = columns[[1L]], R_lower = columns[[2L]], R_upper = columns[[3L]])
}

# A vector of numbers as doubles or integers, which the correction reads as they are; NA of any
# type is a missing number.
numeric_argument <- function(x, name) {
  if (is.numeric(x)) {
    return(x)
  }
  if (is.logical(x) && all(is.na(x))) {
    return(as.double(x))
  }
  stop(sprintf("%s must be numeric, not %s", name, describe_type(x)), call. = FALSE)
}

describe_type <- function(x) {
  if (is.factor(x)) "a factor" else if (is.logical(x)) "logical" else class(x)[1L]
}

# R's recycling rule, strictly: a length of 0 gives an empty result, and every other length must
# divide the longest, since a partial recycling of paired columns is always a mistake.
check_recycling <- function(args) {
  lengths <- lengths(args)
  longest <- max(lengths)
  if (any(lengths == 0L) || all(longest %% lengths == 0L)) {
    return(invisible())
  }
  stop(sprintf(
    "the lengths of %s (%s) do not recycle: each must divide the longest, %s",
    paste(names(args), collapse = ", "), paste(lengths, collapse = ", "),
    format(longest, big.mark = ",")
  ), call. = FALSE)
}

warn_failures <- function(reasons, counts, call) {
  if (length(reasons) == 0L) {
    return(invisible())
  }
  total <- sum(counts)
  lines <- sprintf("  %s: %s", reasons, elements(counts))
  warning(simpleWarning(
    paste0(elements(total), " failed a rule and gave NA:\n", paste(lines, collapse = "\n")),
    call
  ))
}

elements <- function(count) {
  paste(format(count, big.mark = ",", trim = TRUE), ifelse(count == 1, "element", "elements"))
}

# The most threads a call may use: getOption("velmora.threads"), or one per core (0).
thread_count <- function() {
  threads <- getOption("velmora.threads", 0L)
  if (!is.numeric(threads) || length(threads) != 1L || is.na(threads) || threads < 0 ||
    threads != round(threads) || threads > .Machine$integer.max) {
    stop("options(velmora.threads) must be a whole number of threads, or 0 for one per core",
      call. = FALSE
    )
  }
  as.integer(threads)
}
