\name{range_correct}
\alias{range_correct}
\title{Correct validity coefficients for direct range restriction}
\description{
Corrects validity coefficients obtained in a sample whose predictor's range was restricted, by
Thorndike's Case II,
\deqn{R = \frac{r (S/s)}{\sqrt{1 - r^2 + r^2 S^2/s^2}},}{R = r(S/s) / sqrt(1 - r^2 + r^2 S^2/s^2),}
with the engine of the Velmora calculator and its command-line tool \command{velmora-correct}:
the same results bit for bit, each checked against the calculator's rules. With sample sizes it
also gives Fisher's \eqn{z} interval of each obtained coefficient, both ends corrected.
}
\usage{
range_correct(r, S, s, u = s / S, n = NULL, level = 0.95, digits = NULL)
}
\arguments{
  \item{r}{the validity coefficients obtained in the restricted samples.}
  \item{S}{the predictor's standard deviations in the unrestricted population.}
  \item{s}{the predictor's standard deviations obtained in the restricted samples.}
  \item{u}{instead of \code{S} and \code{s}: their ratio \eqn{s/S}. Give either \code{S} and
    \code{s} or \code{u}.}
  \item{n}{optionally, the sample sizes, for the interval: whole numbers of at least 4.}
  \item{level}{the confidence level of the interval, a number between 0 and 1.}
  \item{digits}{\code{NULL} for the corrected coefficients as doubles, or \code{4} for the texts
    the calculator shows for them (".5777").}
}
\details{
Each number is read as the decimal it stands for: the shortest text that reads back to the same
double, which for a number typed in R is what was typed, as R prints it (0.44 for \code{.44}).
So \code{range_correct(.44, 13, 9)} gives what the calculator gives for 13, 9 and .44, bit for
bit, and the corrected coefficient is that of the numbers as written: exact to the last bit
wherever the formula taken step by step on doubles loses accuracy (squares that overflow or
underflow, \eqn{1 - r^2} cancelling near \eqn{\pm 1}), and the literal formula's double
elsewhere. Where R's own reader missed the nearest double of a text of up to 15 significant
digits (it does for about one text in 20,000), the text R prints for the double is taken.

Vectors recycle by R's rule: a vector of length 0 gives an empty result, and every other length
must divide the longest. Missing entries (\code{NA} or \code{NaN} in \code{r}, \code{S},
\code{s} or \code{u}) give \code{NA}, without a warning. An element that fails one of the
calculator's rules gives \code{NA}; one warning then names each rule's message once, with how many
elements failed it:
\itemize{
  \item "Unrestricted standard deviation must be > 0.00" (\code{S}),
  \item "Obtained standard deviation must be > 0.00" (\code{s}), or
    "Ratio of standard deviations u must be > 0.00" (\code{u}),
  \item "Obtained validity coefficient must range from -1.00 to +1.00" (\code{r}; \eqn{\pm 1} pass),
  \item an infinite standard deviation or ratio: "Unrestricted standard deviation must be finite",
    "Obtained standard deviation must be finite" or "Ratio of standard deviations u must be
    finite",
  \item "Sample size n must be a whole number of at least 4" (\code{n}).
}
The rules are judged in this order, and the first that fails is the element's. (The calculator's
first three rules, an entry left empty, are the missing entries here.) To find the elements that
failed: \code{which(is.na(R) & !is.na(r) & !is.na(S) & !is.na(s))}.

With \code{n}, the interval is Fisher's: \eqn{\tanh(\mathrm{atanh}(r) \mp z / \sqrt{n - 3})}{
tanh(atanh(r) -+ z / sqrt(n - 3))} with \eqn{z} the normal quantile of the level, each end
corrected by the same formula, as \command{velmora-correct --n} gives it. For a fixed \eqn{S/s}
the correction increases with \eqn{r}, so the corrected ends bound \eqn{R} at the same level. An
\code{NA} in \code{n} leaves that element without an interval.

Long vectors are corrected in blocks on several threads: one per core, or at most
\code{getOption("velmora.threads")} when that is set (1 for one thread). The result is the same
whatever the number of threads.
}
\value{
Without \code{n}: the corrected coefficients, a numeric vector. With \code{n}: a data frame with
the columns \code{R}, \code{R_lower} and \code{R_upper}, which \code{dplyr::mutate()} adds to a
table as three columns.

With \code{digits = 4}, the same as texts (\code{NA} where a number would be \code{NA}), as
\command{velmora-correct --digits 4} writes them: the calculator's text of each corrected
coefficient, which rounds its exact value, halves away from zero, and the interval's ends
through the same mask. A coefficient that lies exactly on a tie, such as the .53125 of S 17, s 7
and r .25, shows as .5313 even though its double lies a unit below the tie.
}
\references{
Thorndike, R. L. (1949). \emph{Personnel selection: Test and measurement techniques}. New York:
Wiley.

Fisher, R. A. (1921). On the "probable error" of a coefficient of correlation deduced from a small
sample. \emph{Metron}, 1(4), 3--32.
}
\seealso{
\code{\link{format_correction}} to write coefficients from elsewhere through the calculator's
mask;
\code{vignette("meta-analysis", package = "velmora")}.
}
\examples{
range_correct(.44, 13, 9)
range_correct(.44, 13, 9, digits = 4)

# Several studies at once; S recycles.
range_correct(c(.44, .30, -.25), S = 13, s = c(9, 10, 12))

# The ratio of the standard deviations instead of the two.
range_correct(.44, u = .6923)

# With the 95 \% interval, and at 99 \%.
range_correct(c(.44, .30), 13, c(9, 10), n = c(120, 45))
range_correct(.60, 1, 1, n = 100, level = .99)

# A coefficient beyond 1 and a standard deviation of 0 fail the calculator's rules.
range_correct(c(.44, 1.2, .44), S = c(13, 13, 0), s = 9)
}
