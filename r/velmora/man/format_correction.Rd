\name{format_correction}
\alias{format_correction}
\title{Show corrected coefficients as the calculator shows them}
\description{
Writes coefficients as the Velmora calculator's result field shows them, through its mask
".0000": four decimals, rounded half away from zero, no digit before the point below 1, and never
"-.0000". Or, with \code{digits = "full"}, every digit of the double, as
\command{velmora-correct --digits full} writes it.
}
\usage{
format_correction(R, digits = 4)
}
\arguments{
  \item{R}{the coefficients, such as \code{\link{range_correct}} gives them.}
  \item{digits}{\code{4} for the calculator's four decimals, or \code{"full"} for the shortest
    text that reads back to the same double in a correctly rounding reader.}
}
\details{
Each coefficient is read as the decimal it stands for, as \code{range_correct} reads its numbers,
and that decimal is rounded: the double of .26375 lies a little below .26375, yet shows as .2638,
as the calculator shows .26375. Values beyond \eqn{\pm 1}, which no coefficient reaches, are
rounded from their binary value.

A double cannot tell every exact coefficient apart: where a correction lies exactly on a tie
but its double a unit below it (S 17, s 7, r .25 give .53125), the double shows as .5312.
\code{range_correct(r, S, s, digits = 4)} gives the calculator's text of each correction, which
rounds the exact value.
}
\value{
A character vector as long as \code{R}, with its names: \code{NA} for \code{NA} and \code{NaN},
\code{"Inf"} and \code{"-Inf"} for infinities.
}
\seealso{\code{\link{range_correct}}}
\examples{
format_correction(range_correct(c(.44, -.44, .99999, 0), 13, 9))
format_correction(c(.03125, -.00005, .26375))
format_correction(range_correct(.44, 13, 9), digits = "full")
}
