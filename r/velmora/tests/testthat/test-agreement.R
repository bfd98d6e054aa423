test_that("the doubles are velmora-correct's, bit for bit, on a table with extremes", {
  table <- read_corrected("full")
  out <- with_warnings(range_correct(table$r, table$S, table$s, n = table$n))
  for (column in c("R", "R_lower", "R_upper")) {
    got <- format_correction(out$value[[column]], digits = "full")
    got[is.na(got)] <- ""
    expect_identical(table$id[got != table[[column]]], character(), label = column)
  }

  # Without n (and without the texts) the common elements take a quicker way to the same R.
  alone <- suppressWarnings(range_correct(table$r, table$S, table$s))
  given <- !is.na(out$value$R)
  expect_identical(alone[given], out$value$R[given])

  # Each failed rule is named once with its count; an empty cell is a missing entry, no rule's.
  complete <- !is.na(table$S) & !is.na(table$s) & !is.na(table$r)
  failed <- table(table$error[complete & table$error != ""])
  expect_length(out$warnings, 1L)
  for (message in names(failed)) {
    count <- failed[[message]]
    line <- sprintf("  %s: %d %s", message, count, if (count == 1) "element" else "elements")
    expect_match(out$warnings, line, fixed = TRUE)
  }
})

test_that("the window's texts are velmora-correct's --digits 4 on the same table", {
  table <- read_corrected("4")
  out <- suppressWarnings(range_correct(table$r, table$S, table$s, n = table$n, digits = 4))
  for (column in c("R", "R_lower", "R_upper")) {
    got <- out[[column]]
    got[is.na(got)] <- ""
    expect_identical(table$id[got != table[[column]]], character(), label = column)
  }
})

test_that("psych agrees within 4 ulp on every row where its formula keeps its accuracy", {
  skip_if_not_installed("psych")
  table <- read_fixture("table.csv.gz", colClasses = c(id = "character"))
  R <- suppressWarnings(range_correct(table$r, table$S, table$s))
  P <- suppressWarnings(psych::rangeCorrection(table$r, table$S, table$s))
  # The generator's ordinary rows: moderate deviations and |r| <= .95. Its extreme rows are those
  # whose number ends in 50.
  ordinary <- grepl("^[0-9]+$", table$id) & !endsWith(table$id, "50")
  expect_gt(sum(ordinary), 9800)
  expect_true(all(abs(P - R)[ordinary] <= 4 * ulp(R[ordinary])))
})
