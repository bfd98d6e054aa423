test_that("coefficients show as the window shows them", {
  # The double of .26375 lies below it; read as the decimal it stands for, it is a tie.
  values <- c(
    0.5776987997673668, -0.5776987997673668, 0.44, 0, -0, -0.00001, 1, -1, 0.03125, -0.03125,
    -0.00005, 0.99995, 0.26375, 1.5
  )
  shown <- c(
    ".5777", "-.5777", ".4400", ".0000", ".0000", ".0000", "1.0000", "-1.0000", ".0313", "-.0313",
    "-.0001", "1.0000", ".2638", "1.5000"
  )
  expect_identical(format_correction(values), shown)
})

test_that("every digit, and what is not a number", {
  expect_identical(
    format_correction(c(0.44, 1e-300, -0, 0.1 + 0.2, 5e-324), digits = "full"),
    c("0.44", "1e-300", "-0", "0.30000000000000004", "5e-324")
  )
  expect_identical(format_correction(c(NA, NaN, Inf, -Inf)), c(NA, NA, "Inf", "-Inf"))
  expect_identical(format_correction(c(a = .5, b = NA)), c(a = ".5000", b = NA))
  expect_identical(format_correction(NA), NA_character_)
  expect_error(format_correction(".5"), "R must be numeric, not character")
  expect_error(format_correction(.5, digits = 3), 'digits must be 4 .* or "full"')
})
