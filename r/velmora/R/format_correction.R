format_correction <- function(R, digits = 4) {
  if (!(is.numeric(R) || is.logical(R) && all(is.na(R)))) {
    stop(sprintf("R must be numeric, not %s", describe_type(R)), call. = FALSE)
  }
  full <- identical(digits, "full")
  if (!full && !(is.numeric(digits) && length(digits) == 1L && !is.na(digits) && digits == 4)) {
    stop('digits must be 4 (the window\'s text) or "full" (every digit)', call. = FALSE)
  }
  texts <- .Call(velmora_format_correction, as.double(R), full)
  names(texts) <- names(R)
  texts
}
