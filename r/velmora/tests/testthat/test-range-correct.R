test_that("the worked examples give the window's value and text", {
  cases <- utils::read.csv(colClasses = "character", text = "
S,s,r,R,shown
13,9,.44,0.5776987997673668,.5777
13,9,-.44,-0.5776987997673668,-.5777
9,13,.44,0.3212373028137256,.3212
10,10,.44,0.44,.4400
13,9,0,0,.0000
13,9,1,1,1.0000
13,9,-1,-1,-1.0000
3,7,1,0.9999999999999999,1.0000
13,9,.99999,0.9999952070631558,1.0000
1000,1,.9,0.9999998827160701,1.0000
99999999,.0000001,.44,1,1.0000
.0000001,99999999,.44,4.899789484059009e-16,.0000
13,9,.00001,1.4444444443659809e-05,.0000
2,1,.5,0.7559289460184544,.7559
1,1,.03125,0.03125,.0313
1,1,.26375,0.26375,.2638")
  r <- as.numeric(cases$r)
  S <- as.numeric(cases$S)
  s <- as.numeric(cases$s)
  expect_identical(format_correction(range_correct(r, S, s), digits = "full"), cases$R)
  expect_identical(range_correct(r, S, s, digits = 4), cases$shown)
})

test_that("the window's text rounds the exact coefficient, also where its double misses a tie", {
  # S 17, s 7, r .25 give exactly .53125; the formula's double lies a unit below it.
  expect_identical(format_correction(range_correct(.25, 17, 7), digits = "full"), "0.5312499999999999")
  expect_identical(range_correct(c(.25, -.25), 17, 7, digits = 4), c(".5313", "-.5313"))
  expect_identical(
    range_correct(.44, 13, 9, n = 120, digits = 4),
    data.frame(R = ".5777", R_lower = ".3922", R_upper = ".7115")
  )
  out <- with_warnings(range_correct(c(NA, 2), 13, 9, digits = 4))
  expect_identical(out$value, c(NA_character_, NA_character_))
  expect_match(out$warnings, "^1 element failed a rule")
  expect_error(range_correct(.44, 13, 9, digits = 3), "digits must be NULL .* or 4")
})

test_that("a failed rule gives NA and one warning naming each message once, in the rules' order", {
  out <- with_warnings(range_correct(
    r = c(1.0001, .44, .44, 5, .44, -1.0001, .44, .44),
    S = c(13, 0, -1, 0, 13, 13, 13, 13),
    s = c(9, 9, 9, 9, 0, 9, -9, 9)
  ))
  expect_identical(is.na(out$value), c(rep(TRUE, 7), FALSE))
  expect_identical(out$warnings, paste0(
    "7 elements failed a rule and gave NA:\n",
    "  Unrestricted standard deviation must be > 0.00: 3 elements\n",
    "  Obtained standard deviation must be > 0.00: 2 elements\n",
    "  Obtained validity coefficient must range from -1.00 to +1.00: 2 elements"
  ))
})

test_that("a missing entry gives NA without a warning, before any rule is judged", {
  out <- with_warnings(range_correct(
    r = c(NA, .44, .44, NaN, NA, .44),
    S = c(13, NA, 13, 13, 0, 13),
    s = c(9, 9, NA_integer_, 9, 9, 9)
  ))
  expect_identical(out$warnings, character())
  expect_identical(is.na(out$value), c(TRUE, TRUE, TRUE, TRUE, TRUE, FALSE))
  expect_identical(range_correct(NA, 13, 9), NA_real_)
})

test_that("the ratio u stands for S = 1 and s = u, with its own message", {
  expect_identical(range_correct(c(.44, -.3), u = .5), range_correct(c(.44, -.3), 2, 1))
  out <- with_warnings(range_correct(.44, u = c(0, -1, Inf)))
  expect_identical(out$value, rep(NA_real_, 3))
  expect_identical(out$warnings, paste0(
    "3 elements failed a rule and gave NA:\n",
    "  Ratio of standard deviations u must be > 0.00: 2 elements\n",
    "  Ratio of standard deviations u must be finite: 1 element"
  ))
})

test_that("infinities fail the rule they fail on the doubles, or are refused as not finite", {
  cases <- list(
    list(r = Inf, S = 13, s = 9, message = "Obtained validity coefficient must range"),
    list(r = .44, S = -Inf, s = 9, message = "Unrestricted standard deviation must be > 0.00"),
    list(r = .44, S = Inf, s = 9, message = "Unrestricted standard deviation must be finite"),
    list(r = .44, S = 13, s = Inf, message = "Obtained standard deviation must be finite"),
    list(r = 2, S = Inf, s = 9, message = "Obtained validity coefficient must range")
  )
  for (case in cases) {
    out <- with_warnings(range_correct(case$r, case$S, case$s))
    expect_identical(out$value, NA_real_)
    expect_match(out$warnings, case$message, fixed = TRUE)
  }
})

test_that("each double is read as the decimal typed, even where R's reader missed it", {
  # R reads 0.005754 as the double after the nearest one; S = s gives r itself, exactly as typed.
  expect_identical(range_correct(0.005754, 1, 1), 0x1.791819d2391d5p-8)
  # A number only a computation gives keeps all seventeen digits.
  expect_identical(range_correct(0.1 + 0.2, 1, 1), 0.1 + 0.2)
  expect_identical(range_correct(5e-324, 1, 1), 5e-324)
  expect_identical(
    with_warnings(range_correct(.44, 13L, 9L, n = c(120L, NA, 3L))),
    with_warnings(range_correct(.44, 13, 9, n = c(120, NA, 3)))
  )
})

test_that("arguments recycle by R's rule, and lengths that do not are refused", {
  expect_identical(range_correct(c(.44, -.44), 13, 9), c(1, -1) * range_correct(.44, 13, 9))
  expect_identical(
    range_correct(c(.44, -.44), c(13, 13, 9, 9), c(9, 9, 13, 13)),
    range_correct(c(.44, -.44, .44, -.44), c(13, 13, 9, 9), c(9, 9, 13, 13))
  )
  expect_identical(range_correct(numeric(0), 13, 9), numeric(0))
  expect_identical(nrow(range_correct(.44, 13, 9, n = integer(0))), 0L)
  expect_error(
    range_correct(c(.1, .2, .3), c(13, 9), 9),
    "the lengths of r, S, s (3, 2, 1) do not recycle: each must divide the longest, 3",
    fixed = TRUE
  )
  expect_error(range_correct(.44, u = 1:2, n = 1:3), "lengths of r, u, n (1, 2, 3)", fixed = TRUE)
})

test_that("arguments of the wrong kind are refused with a message", {
  expect_error(range_correct(".44", 13, 9), "r must be numeric, not character")
  expect_error(range_correct(.44, factor(13), 9), "S must be numeric, not a factor")
  expect_error(range_correct(.44, 13, TRUE), "s must be numeric, not logical")
  expect_error(range_correct(.44, 13), "give both standard deviations")
  expect_error(range_correct(.44), "give the standard deviations S and s, or their ratio")
  expect_error(range_correct(.44, 13, 9, u = .7), "not both")
  for (level in list(95, 0, 1, c(.9, .95), NA_real_, "0.95")) {
    expect_error(range_correct(.44, 13, 9, n = 100, level = level), "level must be one number")
  }
})

test_that("with n, Fisher's interval of r is corrected at both ends", {
  # HyperStat Online: r = .60 from N = 100 gives .41 <= rho <= .74 at 99 %.
  out <- range_correct(.60, 1, 1, n = 100, level = .99)
  expect_identical(names(out), c("R", "R_lower", "R_upper"))
  expect_identical(format_correction(unlist(out)), c(R = ".6000", R_lower = ".4067", R_upper = ".7419"))
  expect_identical(round(c(out$R_lower, out$R_upper), 2), c(.41, .74))

  out <- range_correct(c(.44, -.3, .9), c(13, 13, 9), c(9, 9, 13), n = c(120, 30, 10000))
  expect_true(all(out$R_lower < out$R & out$R < out$R_upper))
  expect_identical(out$R, range_correct(c(.44, -.3, .9), c(13, 13, 9), c(9, 9, 13)))
  wider <- range_correct(.44, 13, 9, n = 120, level = .999)
  expect_lt(wider$R_lower, out$R_lower[1])
})

test_that("a missing n leaves R without an interval; a sample size below 4 or not whole is refused", {
  out <- with_warnings(range_correct(.44, 13, 9, n = c(NA, 4, 3, 4.5, Inf, -10)))
  expect_identical(out$value$R[1:2], rep(range_correct(.44, 13, 9), 2))
  expect_identical(is.na(out$value$R_lower), c(TRUE, FALSE, TRUE, TRUE, TRUE, TRUE))
  expect_identical(is.na(out$value$R), c(FALSE, FALSE, TRUE, TRUE, TRUE, TRUE))
  expect_identical(out$warnings, paste0(
    "4 elements failed a rule and gave NA:\n",
    "  Sample size n must be a whole number of at least 4: 4 elements"
  ))
})

test_that("blocks corrected on several threads give what one thread gives", {
  set.seed(20261101)
  size <- 300000 # more than four blocks
  r <- round(runif(size, -1.05, 1.05), 3)
  S <- round(runif(size, -1, 20), 1)
  s <- round(runif(size, -1, 20), 1)
  n <- sample(c(NA, 2:200), size, replace = TRUE)
  one <- with_threads(1, with_warnings(range_correct(r, S, s, n = n)))
  two <- with_threads(2, with_warnings(range_correct(r, S, s, n = n)))
  expect_identical(two, one)
  expect_length(one$warnings, 1L)
  expect_error(with_threads(-1, range_correct(.44, 13, 9)), "options\\(velmora.threads\\)")
})

test_that("it works inside dplyr::mutate, by group and with the interval's columns", {
  skip_if_not_installed("dplyr")
  studies <- data.frame(
    study = c("a", "a", "b"), S = c(13, 9, 13), s = c(9, 13, 9), r = c(.44, .44, -.44),
    n = c(120, 80, 200)
  )
  out <- dplyr::mutate(dplyr::group_by(studies, study),
    R = range_correct(r, S, s), shown = format_correction(R)
  )
  expect_identical(out$shown, c(".5777", ".3212", "-.5777"))
  out <- dplyr::mutate(studies, range_correct(r, S, s, n = n))
  expect_identical(names(out), c(names(studies), "R", "R_lower", "R_upper"))
})
