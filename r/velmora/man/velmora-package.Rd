\docType{package}
\name{velmora-package}
\alias{velmora}
\alias{velmora-package}
\title{velmora: exact correction of validity coefficients for range restriction}
\description{
The Velmora calculator's correction for direct restriction of range on the predictor
(Thorndike's Case II), from the calculator's own engine: \code{\link{range_correct}} corrects
vectors of coefficients, checks them against the calculator's rules and gives Fisher's interval
with both ends corrected; \code{\link{format_correction}} shows the results as the calculator does.
The vignette \code{vignette("meta-analysis", package = "velmora")} corrects a meta-analysis table
and compares it with psych's \code{rangeCorrection}.
}
\section{Options}{
\code{options(velmora.threads = k)} caps the threads a call may use (by default one per core;
\code{1} for one thread).
}
